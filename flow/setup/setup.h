// Setup: the start-up component. It holds the scene's references to the game's components and
// wires them together once, in a fixed order, when the scene starts; then it keeps the Kitty
// enabling rule. The order is part of the game's behaviour (components must not depend on one
// another before their Initialize call), so every call and log line of start-up is published
// on OnStartupCall as it happens.
//
// Start-up, from the first frame: frame rate 60 with vertical sync off; the end of that frame;
// localization; the debug panel; the core (levels controllers, game controller in Standart,
// resources, the screen state machine, achievements, the Kitty quest); the data step, which
// subscribes to the configuration binding and waits for it without holding start-up up; the
// common services; the user interface, which enters the initial screen.
//
// Kitty enabling rule: on the first configuration update only, the Kitty quest is enabled when
// the standard level number has reached KittyConfig::StartShowingKittyLevelNumber, else on the
// first standard level load that reaches it. Until a configuration update has arrived the quest
// stays disabled, whatever the level.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "common/event.h"
#include "engine/device/device_info.h"
#include "engine/device/reachability.h"
#include "engine/device/url_opener.h"
#include "engine/scene/component.h"
#include "engine/scene/routine.h"
#include "puzzle/level.h"
#include "puzzle/level_provider.h"

namespace Lumivar {

class AchievementManager;
class AchievementsInit;
class AnalyticsInit;
class AnalyticsSdkManager;
class AttributionManager;
class NotificationManager;
class DebugView;
class GameController;
class IConfigBinding;
class KittyLevelsController;
class KittyQuestController;
class LocalizationManager;
class SoundController;
class StandartLevelsController;
class UIController;
class UIResources;
class UIState;
class UIGameView;
class UIFinishView;
class UIHintsView;
class HintsInit;
class UIProfileView;
class UIAchievementView;
class UIAchievementPopUpView;
class UIFlaskGameTypeViewBase;
class AdsInit;
class IAdMediationSdk;
class UIPopUpView;
class UIBase;
class KittyDebugView;
class KittyHintsInit;
class UIKittyBottleFillingPopUp;
class UIKittyProgressPopUp;
class UIKittyQuestButton;
class UIKittyQuestProgressBar;
class UIKittyQuestView;
class UIKittyTodayCompletedPopUp;

class Setup : public Engine::Component {
 public:
  static constexpr int TARGET_FRAME_RATE = 60;

  // Scene references (set where the scene is built). The level sources stand for the two
  // level assets.
  std::shared_ptr<ILevelProvider> standartLevelsJson;
  std::shared_ptr<ILevelProvider> kittyLevelsJson;
  LocalizationManager* localizationManager = nullptr;
  GameController* gameController = nullptr;
  UIResources* resources = nullptr;
  SoundController* soundController = nullptr;
  AchievementManager* achievementManager = nullptr;
  AchievementsInit* achievementsInit = nullptr;
  StandartLevelsController* standartLevelsController = nullptr;
  KittyLevelsController* kittyLevelsController = nullptr;
  KittyQuestController* kittyQuestController = nullptr;
  UIController* uiController = nullptr;
  UIGameView* gameView = nullptr;
  UIFlaskGameTypeViewBase* standartGameTypeView = nullptr;
  UIFlaskGameTypeViewBase* kittyQuestGameTypeView = nullptr;
  UIProfileView* profileView = nullptr;
  UIFinishView* finishView = nullptr;
  UIHintsView* hintsView = nullptr;
  HintsInit* hintsInit = nullptr;
  // The restart button, where the restart hint points.
  Engine::Node* restartButtonTransform = nullptr;
  UIAchievementView* achievementView = nullptr;
  UIAchievementPopUpView* achievementPopUpView = nullptr;
  const Engine::IDeviceInfo* deviceInfo = nullptr;
  Engine::IUrlOpener* urlOpener = nullptr;
  DebugView* debugView = nullptr;
  // The configuration binding. Without one the shipped defaults stand in for the first
  // configuration update once the data step has run (the Kitty enabling rule then applies).
  IConfigBinding* quorManager = nullptr;
  // Ads: the placement policy, the mediation SDK the wrapper talks to, the device's network,
  // the message pop-up and the consent screen.
  AdsInit* adsInit = nullptr;
  IAdMediationSdk* adMediationSdk = nullptr;
  const Engine::IReachability* reachability = nullptr;
  UIPopUpView* popUpView = nullptr;
  UIBase* gdprView = nullptr;
  // Analytics senders, notifications and the gameplay listeners (the common step).
  AnalyticsSdkManager* analyticsSdkManager = nullptr;
  AttributionManager* attributionManager = nullptr;
  NotificationManager* notificationManager = nullptr;
  AnalyticsInit* analyticsInit = nullptr;
  // The Kitty quest's views.
  KittyDebugView* kittyDebugView = nullptr;
  UIKittyQuestView* kittyQuestView = nullptr;
  UIKittyQuestButton* kittyQuestButton = nullptr;
  UIKittyQuestProgressBar* kittyQuestProgressBar = nullptr;
  UIKittyBottleFillingPopUp* kittyBottleFillingPopUp = nullptr;
  UIKittyProgressPopUp* kittyProgressPopUp = nullptr;
  UIKittyTodayCompletedPopUp* kittyTodayCompletedPopUp = nullptr;
  KittyHintsInit* kittyHintsInit = nullptr;

  void OnConfigUpdate();
  bool ConditionToEnableKitty(int levelId) const;
  void OnStandartLevelFinished(int levelId, const std::shared_ptr<Level>& level);

  // Start-up has run to its last line ("Initialize finished").
  bool IsInitialized() const { return isInitialized; }
  bool IsWaitingForKittyLevel() const { return levelLoadedSubscription.Active(); }

  // Each call and developer log line of start-up, in order ("log Initialize started").
  Common::Event<const std::string&> OnStartupCall;

  std::string TypeName() const override { return "Setup"; }

 protected:
  void OnStart() override;

 private:
  Engine::Routine CoInitialize();
  Engine::Routine CoInitializeData();
  void InitializeDebug();
  void InitializeCore();
  void InitializeCommon();
  void InitializeAnalytics();
  void InitializeUI();
  void EnableKitty();
  void Log(std::string_view line);
  void Trace(std::string_view call);

  bool started = false;
  bool isInitialized = false;
  Common::Subscription configSubscription;
  Common::Subscription levelLoadedSubscription;
};

}  // namespace Lumivar
