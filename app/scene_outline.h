// The game's one scene, built in code: which node carries which component and the references
// between them. BuildGameScene reads as the scene's outline and fills the scene's list of
// references (SceneRefs) once; start-up (Setup) takes that list and wires the components in
// its fixed order on the first frame. Each screen's look is its folder's prefab.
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
#include "engine/device/reachability.h"
#include "engine/scene/scene.h"
#include "flow/quor_manager.h"
#include "flow/setup/scene_refs.h"
#include "flow/ui_views.h"
#include "localization/localization_data.h"
#include "sound/sound_table.h"

namespace Lumivar {

class AchievementManager;
class AnalyticsInit;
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
class StandIns;
class StandartLevelsController;
class UIController;
class UIResources;
class UIState;
class AdsInit;
class IAdMediationSdk;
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
  // The outside SDKs' stand-ins, made for this scene and outliving it.
  StandIns& standIns;
  // The configuration binding; none until the backend joins the game.
  IConfigBinding* configBinding = nullptr;
  // The backend: a QuorManager on its own node becomes the configuration binding.
  std::optional<QuorManagerSetup> backend = {};
  // Translations and fonts, and the device culture ("pt-BR"; empty: English).
  LocalizationAssets localization = {};
  std::string culture = {};
  SoundTables sounds = {};
  // Ads and consent: the device's network (none: online) and its region code (none: the native
  // bridge's).
  const Engine::IReachability* reachability = nullptr;
  std::optional<std::string> regionCode = {};
  // The preferences store was found damaged and not all of it could be recovered.
  bool savedProgressLost = false;
};

// What the rest of the program reaches in the built scene: the scene's list of references
// (the one Setup takes) and what only the program uses.
struct GameScene : SceneRefs {
  Setup* setup = nullptr;
  ColorSymbols* colorSymbols = nullptr;
  UIRateView* rateView = nullptr;
  QuorManager* quorManager = nullptr;
  std::map<UIViews, UIState*> screens;
  // The stand-ins the scene was built with (the services own them).
  StandIns* standIns = nullptr;
  Tavrin::Consent::ConsentKit* consentKit = nullptr;
};

// Builds the scene into an empty Scene. Start-up runs on the first frame.
GameScene BuildGameScene(Engine::Scene& scene, const SceneServices& services);

// Routes the loop's pointer and key events to the scene's input system, as long as the
// subscription lives.
[[nodiscard]] Common::Subscription ConnectInput(Engine::FrameLoop& loop, Engine::Scene& scene,
                                                const Engine::IPlatform& platform);

}  // namespace Lumivar
