// The game's one scene, built in code: which node carries which component and the references
// between them. BuildGameScene reads as the scene's outline; start-up (Setup) then wires the
// components in its fixed order on the first frame.
//
//   Canvas
//   ├─ Game            UIGameView (Game): the standard and Kitty boards (backdrop, title,
//   │                  flasks), top bar (menu, restart), bottom bar (undo with its count, extra flask)
//   ├─ Finish          UIFinishView: the level-complete animation and the next button
//   ├─ KittyQuest      UIKittyQuestView: the Kitty quest's pop-ups (first start, reminders,
//   │                  bottle filling, final, progress, today completed)
//   ├─ Rate            UIRateView: stars, store review or feedback form
//   ├─ Achievement     UIAchievementView: the passes not yet shown, one after another
//   ├─ Profile         UIProfileView (pop-up): achievements, sound, feedback
//   ├─ AchievementPopUp  UIAchievementPopUpView: pop-up passes
//   ├─ HintsView       UIHintsView: the hint bubble (the restart hint)
//   ├─ DebugTapArea    hidden tap area of the debug panel (development builds)
//   ├─ Debug           DebugView: server name, game type and level, close
//   ├─ KittyDebug      KittyDebugView: jump inside the Kitty set (development builds)
//   └─ Game Systems    Setup, localization, resources, sound, GameController, UIController,
//                      levels controllers, Kitty quest, achievements, QuorManager (nothing drawn)
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/game_content.h"
#include "backend/core/consent_kit.h"
#include "common/event.h"
#include "engine/app/frame_loop.h"
#include "engine/core/clock.h"
#include "engine/core/preferences.h"
#include "engine/device/device_info.h"
#include "engine/device/reachability.h"
#include "engine/device/url_opener.h"
#include "engine/scene/scene.h"
#include "flow/quor_manager.h"
#include "flow/ui_views.h"
#include "localization/localization_data.h"
#include "platform/review/in_app_review.h"
#include "sound/sound_table.h"

namespace Lumivar {

class AchievementManager;
class AnalyticsInit;
class AnalyticsJournal;
class DesktopAnalyticsSdk;
class DesktopAttributionSdk;
class DesktopCrashReporting;
class DesktopNotifications;
class DesktopPerformanceTuner;
class NotificationManager;
class DebugView;
class GameController;
class UIGameView;
class UIFinishView;
class UIHintsView;
class UIProfileView;
class UIAchievementView;
class UIAchievementPopUpView;
class UIRateView;
class UIFlaskGameTypeViewBase;
class IConfigBinding;
class KittyLevelsController;
class KittyQuestController;
class LocalizationManager;
class SoundController;
class ColorSymbols;
class Setup;
class StandartLevelsController;
class UIController;
class UIResources;
class UIState;
class AdsInit;
class IAdMediationSdk;
class DesktopAdMediationSdk;
class UIPopUpView;
class UIGdprView;
class KittyDebugView;
class UIKittyQuestButton;
class UIKittyQuestProgressBar;
class UIKittyQuestView;

struct SceneServices {
  Engine::IPreferences& preferences;
  const Engine::IWallClock& clock;
  const GameContent& content;
  // The configuration binding; none until the backend joins the game.
  IConfigBinding* configBinding = nullptr;
  // The backend: a QuorManager on its own node becomes the configuration binding.
  std::optional<QuorManagerSetup> backend = {};
  // Translations and fonts, and the device culture ("pt-BR"; empty: English).
  LocalizationAssets localization = {};
  std::string culture = {};
  SoundTables sounds = {};
  // Device facts, links and the store review; none given: stand-ins that record what they are asked.
  const Engine::IDeviceInfo* deviceInfo = nullptr;
  Engine::IUrlOpener* urlOpener = nullptr;
  IInAppReview* review = nullptr;
  // Ads and consent: the device's network (none: online), its region code (none: the native
  // bridge's) and the ad mediation SDK (none: the desktop stand-in).
  const Engine::IReachability* reachability = nullptr;
  std::optional<std::string> regionCode = {};
  IAdMediationSdk* adMediationSdk = nullptr;
  // Analytics and notifications: the data folder of their files (empty: memory only), the
  // seconds before the analytics service reports ready, and whether a notification opened the game.
  std::filesystem::path dataFolder = {};
  double analyticsReadyAfter = 0.5;
  bool fromNotification = false;
};

// What the rest of the program reaches in the built scene.
struct GameScene {
  Setup* setup = nullptr;
  LocalizationManager* localizationManager = nullptr;
  UIResources* resources = nullptr;
  SoundController* soundController = nullptr;
  ColorSymbols* colorSymbols = nullptr;
  GameController* gameController = nullptr;
  UIController* uiController = nullptr;
  StandartLevelsController* standartLevelsController = nullptr;
  KittyLevelsController* kittyLevelsController = nullptr;
  KittyQuestController* kittyQuestController = nullptr;
  AchievementManager* achievementManager = nullptr;
  DebugView* debugView = nullptr;
  UIGameView* gameView = nullptr;
  UIFlaskGameTypeViewBase* standartGameTypeView = nullptr;
  UIFlaskGameTypeViewBase* kittyQuestGameTypeView = nullptr;
  UIFinishView* finishView = nullptr;
  UIHintsView* hintsView = nullptr;
  UIProfileView* profileView = nullptr;
  UIAchievementView* achievementView = nullptr;
  UIAchievementPopUpView* achievementPopUpView = nullptr;
  UIRateView* rateView = nullptr;
  UIKittyQuestView* kittyQuestView = nullptr;
  UIKittyQuestButton* kittyQuestButton = nullptr;
  UIKittyQuestProgressBar* kittyQuestProgressBar = nullptr;
  KittyDebugView* kittyDebugView = nullptr;
  QuorManager* quorManager = nullptr;
  std::map<UIViews, UIState*> screens;
  // The stand-ins made when the services gave none.
  std::shared_ptr<Engine::IDeviceInfo> ownDeviceInfo;
  std::shared_ptr<Engine::IUrlOpener> ownUrlOpener;
  std::shared_ptr<IInAppReview> ownReview;
  // Ads and consent; desktopAds is the stand-in when it is the SDK in use.
  AdsInit* adsInit = nullptr;
  UIPopUpView* popUpView = nullptr;
  UIGdprView* gdprView = nullptr;
  Tavrin::Consent::ConsentKit* consentKit = nullptr;
  IAdMediationSdk* adMediationSdk = nullptr;
  DesktopAdMediationSdk* desktopAds = nullptr;
  std::shared_ptr<DesktopAdMediationSdk> ownAdMediationSdk;
  // Analytics, notifications and performance tuning with their desktop stand-ins.
  AnalyticsInit* analyticsInit = nullptr;
  NotificationManager* notificationManager = nullptr;
  std::shared_ptr<AnalyticsJournal> analyticsJournal;
  std::shared_ptr<DesktopAttributionSdk> attributionSdk;
  std::shared_ptr<DesktopAnalyticsSdk> analyticsSdk;
  std::shared_ptr<DesktopCrashReporting> crashReporting;
  std::shared_ptr<DesktopNotifications> notifications;
  std::shared_ptr<DesktopPerformanceTuner> performanceTuner;
};

// Builds the scene into an empty Scene. Start-up runs on the first frame.
GameScene BuildGameScene(Engine::Scene& scene, const SceneServices& services);

// Routes the loop's pointer and key events to the scene's input system, as long as the
// subscription lives.
[[nodiscard]] Common::Subscription ConnectInput(Engine::FrameLoop& loop, Engine::Scene& scene,
                                                const Engine::IPlatform& platform);

}  // namespace Lumivar
