/*
 * Runs start-up as a coroutine that initializes the scene's components one after another, then
 * decides when the Kitty quest is switched on. Require checks a reference at its first mandatory
 * use, and later steps dereference the same pointer without checking again, so moving a step can
 * turn a named error into a null dereference. The data step runs as its own routine and ends in
 * OnConfigUpdate, which either enables the quest or waits for a level load. Log and Trace publish
 * progress through OnStartupCall, so the order of those calls is visible to its listeners.
 */
#include "flow/setup/setup.h"

#include <stdexcept>

#include "achievements/achievement_manager.h"
#include "achievements/achievements_init.h"
#include "achievements/screens/achievement_sprites.h"
#include "achievements/screens/ui_achievement_pop_up_view.h"
#include "achievements/screens/ui_achievement_view.h"
#include "achievements/screens/ui_profile_view.h"
#include "engine/core/log.h"
#include "engine/scene/scene.h"
#include "flow/config/kitty_config.h"
#include "flow/config_binding.h"
#include "flow/debug_view.h"
#include "flow/devlog/dev_log.h"
#include "flow/game_controller.h"
#include "flow/standart_levels_controller.h"
#include "flow/ui_controller.h"
#include "kitty/kitty_levels_controller.h"
#include "kitty/kitty_quest_controller.h"
#include "kitty/screens/kitty_debug_view.h"
#include "kitty/screens/kitty_hints_init.h"
#include "kitty/screens/ui_kitty_quest_button.h"
#include "kitty/screens/ui_kitty_quest_progress_bar.h"
#include "kitty/screens/ui_kitty_quest_view.h"
#include "localization/localization_manager.h"
#include "monetisation/ads/ads.h"
#include "monetisation/ads/ads_init.h"
#include "monetisation/analytics/analytics_init.h"
#include "monetisation/analytics/analytics_sdk_manager.h"
#include "monetisation/analytics/attribution_manager.h"
#include "monetisation/consent/ui_gdpr_view.h"
#include "monetisation/notifications/notification_manager.h"
#include "presentation/board/ui_flask_game_type_view_base.h"
#include "presentation/hints/hints_init.h"
#include "presentation/hints/ui_hints_view.h"
#include "presentation/ui_finish_view.h"
#include "presentation/ui_game_view.h"
#include "presentation/ui_pop_up_view.h"
#include "presentation/ui_resources.h"

namespace Lumivar {
namespace {

// A reference the scene must set; start-up cannot go on without it.
template <class T>
T& Require(T* reference, const char* name) {
  // The name goes into the message so that a missing reference can be found in the scene. The
  // exception leaves the start-up step at once, and nothing after it is initialized.
  if (!reference) throw std::logic_error(std::string("Setup: the scene does not set ") + name);
  return *reference;
}
// Checks the held pointer through the overload above but returns the shared_ptr itself, so the
// caller can pass on shared ownership rather than a bare reference.
template <class T>
const std::shared_ptr<T>& Require(const std::shared_ptr<T>& reference, const char* name) {
  Require(reference.get(), name);
  return reference;
}

}  // namespace

// The flag is set before the routine starts, so a second call does nothing, even while the first
// start-up is still waiting for its frame to end or after it stopped on an error.
void Setup::OnStart() {
  if (started) return;
  started = true;
  StartRoutine(CoInitialize());
}

// Reaches isInitialized only if every Require on the way succeeds, because an exception from any
// step skips the lines after it.
Engine::Routine Setup::CoInitialize() {
  Engine::IFrameRateSettings& frameRate = GetScene().FrameRate();
  frameRate.SetTargetFrameRate(TARGET_FRAME_RATE);
  Trace("frameRate.SetTargetFrameRate(60)");
  frameRate.SetVSyncCount(0);
  Trace("frameRate.SetVSyncCount(0)");
  co_await Engine::WaitEndOfFrame{};

  // Localization comes first: every later view may look a text up.
  Require(refs.localizationManager, "localizationManager").Initialize();
  Trace("localizationManager.Initialize");
  Log("Initialize started");
  InitializeDebug();
  InitializeCore();
  // Must follow InitializeCore: OnConfigUpdate dereferences the standard levels controller and the
  // Kitty quest controller, which are checked and initialized there.
  StartRoutine(CoInitializeData());
  InitializeCommon();
  InitializeUI();
  Log("Initialize finished");
  // Says nothing about the data step, which may still be waiting for the configuration binding
  // when this is set.
  isInitialized = true;
}

// Runs before InitializeCore, so the controllers passed here have been neither checked nor
// initialized yet. Only the two debug views themselves are required at this point.
void Setup::InitializeDebug() {
  Log("InitializeDebug started");
  Require(refs.debugView, "debugView").Initialize(refs.gameController, refs.achievementManager, refs.gameView);
  Trace("debugView.Initialize");
  Require(refs.kittyDebugView, "kittyDebugView")
      .Initialize(refs.gameController, refs.kittyQuestController, refs.gameView);
  Trace("kittyDebugView.Initialize");
  Log("InitializeDebug finished");
}

void Setup::InitializeCore() {
  Log("InitializeCore started");
  // Both levels controllers are fetched and given their level assets first, because the game
  // controller receives them in its map of game types and starts in Standart.
  StandartLevelsController& standart = Require(refs.standartLevelsController, "standartLevelsController");
  KittyLevelsController& kitty = Require(refs.kittyLevelsController, "kittyLevelsController");
  standart.Initialize(Require(refs.standartLevelsJson, "standartLevelsJson"));
  Trace("standartLevelsController.Initialize");
  kitty.Initialize(Require(refs.kittyLevelsJson, "kittyLevelsJson"));
  Trace("kittyLevelsController.Initialize");
  Require(refs.gameController, "gameController")
      .Initialize(GameType::Standart, {{GameType::Standart, &standart}, {GameType::KittyQuest, &kitty}});
  Trace("gameController.Initialize");
  // The plain dereference relies on the Require of gameController just above. The same holds for
  // achievementManager in the Kitty quest call below.
  Require(refs.resources, "resources").Initialize(*refs.gameController);
  Trace("resources.Initialize");
  Require(refs.uiController, "uiController").Initialize();
  Trace("uiController.Initialize");
  Require(refs.achievementManager, "achievementManager").Initialize(standart);
  Trace("achievementManager.Initialize");
  Require(refs.kittyQuestController, "kittyQuestController")
      .Initialize(kitty, refs.gameController, *refs.achievementManager);
  Trace("kittyQuestController.Initialize");
  Log("InitializeCore finished");
}

// Runs beside the rest of start-up; the binding's work continues across frames.
Engine::Routine Setup::CoInitializeData() {
  Log("InitializeData started");
  if (refs.configBinding) {
    // Attached before Initialize is called, so an update raised while the binding is still
    // initializing is not missed.
    configSubscription = refs.configBinding->OnConfigUpdate().Attach([this] { OnConfigUpdate(); });
    Trace("quorManager.Initialize");
    bool failed = false;
    // A named routine, not a temporary in the co_await: g++ 12 destroys such a temporary twice
    // when the scene ends while it waits.
    Engine::Routine initialize = refs.configBinding->Initialize();
    // Only the wait is guarded: a failure derived from std::exception is logged and ends this
    // routine, while the rest of start-up carries on.
    try {
      co_await std::move(initialize);
    } catch (const std::exception& e) {
      Engine::Log::Error("Setup: the backend initialisation failed: {}", e.what());
      failed = true;
    }
    // Leaves without the "finished" line and without calling OnConfigUpdate. The subscription
    // stays attached, so the quest remains disabled unless the binding still raises an update.
    if (failed) co_return;
  } else {
    // No binding in this build: the compiled defaults are the configuration.
    OnConfigUpdate();
  }
  Log("InitializeData finished");
}

// Dereferences the game, UI and levels controllers and the achievement manager unchecked, so it
// must come after InitializeCore. Analytics goes first because the ad policy sends through it.
void Setup::InitializeCommon() {
  Log("InitializeCommon started");
  InitializeAnalytics();
  // e. The ad wrapper joins this object; the ad policy takes it from here.
  Ads& ads = GetNode()->AddComponent<Ads>(Require(refs.adMediationSdk, "adMediationSdk"), refs.reachability);
  Trace("Ads added");
  // Takes both levels controllers as one list, along with the wrapper just added. The pop-up and
  // consent views are passed as pointers but are still mandatory, since Require runs before their
  // address is taken.
  Require(refs.adsInit, "adsInit")
      .Initialize({refs.standartLevelsController, refs.kittyLevelsController}, *refs.gameController, *refs.uiController,
                  ads, &Require(refs.popUpView, "popUpView"), &Require(refs.gdprView, "gdprView"));
  Trace("adsInit.Initialize");
  Require(refs.achievementsInit, "achievementsInit")
      .Initialize(*refs.standartLevelsController, *refs.achievementManager);
  Trace("achievementsInit.Initialize");
  Log("InitializeCommon finished");
}

// Analytics senders first (the listeners and the ad policy send through them), then the
// notifications the listeners ask whether a push opened the game.
void Setup::InitializeAnalytics() {
  Require(refs.analyticsSdkManager, "analyticsSdkManager").Initialize();
  Trace("analyticsSdkManager.Initialize");
  Require(refs.attributionManager, "attributionManager").Initialize(refs.gameController, refs.kittyLevelsController);
  Trace("attributionManager.Initialize");
  Require(refs.notificationManager, "notificationManager").Initialize(refs.kittyQuestController);
  Trace("notificationManager.Initialize");
  // The notification manager has to be initialized before this call, because the listeners set up
  // here are given it.
  Require(refs.analyticsInit, "analyticsInit")
      .Initialize(
          {{GameType::Standart, refs.standartLevelsController}, {GameType::KittyQuest, refs.kittyLevelsController}},
          refs.gameController, refs.uiController, refs.notificationManager);
  Trace("analyticsInit.Initialize");
}

// Depends on InitializeCore for the controllers and resources. Within the method, a view that is
// handed to another one is required first: kittyQuestView and hintsView are checked before the
// quest button, the progress bar and the hints dereference them.
void Setup::InitializeUI() {
  Require(refs.standartGameTypeView, "standartGameTypeView").Initialize(*refs.standartLevelsController);
  Trace("standartGameTypeView.Initialize");
  Require(refs.kittyQuestGameTypeView, "kittyQuestGameTypeView").Initialize(*refs.kittyLevelsController);
  Trace("kittyQuestGameTypeView.Initialize");
  Require(refs.gameView, "gameView")
      .Initialize(*refs.achievementManager, *refs.gameController, *refs.kittyQuestController);
  Trace("gameView.Initialize");
  Require(refs.achievementView, "achievementView").Initialize(*refs.achievementManager);
  Trace("achievementView.Initialize");
  // Every achievement is listed by now, the Kitty streak included: their badges can load.
  LoadAchievementSprites(*refs.resources, refs.achievementManager->AllAchievements());
  Require(refs.kittyQuestView, "kittyQuestView")
      .Initialize(*refs.gameController, *refs.kittyQuestController, Require(refs.hintsView, "hintsView"));
  Trace("kittyQuestView.Initialize");
  Require(refs.profileView, "profileView")
      .Initialize(*refs.achievementManager, Require(refs.deviceInfo, "deviceInfo"),
                  Require(refs.urlOpener, "urlOpener"));
  Trace("profileView.Initialize");
  Require(refs.finishView, "finishView")
      .Initialize(*refs.gameController, *refs.kittyQuestController, *refs.achievementManager);
  Trace("finishView.Initialize");
  // Enters the first screen once the game, quest, profile and finish views have been initialized.
  // The quest button, pop-ups and hints are set up after it, so they are initialized with that
  // screen already chosen.
  refs.uiController->SetDefaultState();
  Trace("uiController.ChangeState(initialState)");
  Require(refs.kittyQuestButton, "kittyQuestButton")
      .Initialize(*refs.gameController, *refs.kittyQuestController, *refs.standartLevelsController, *refs.uiController,
                  *refs.kittyQuestView, *refs.hintsView);
  Trace("kittyQuestButton.Initialize");
  Require(refs.kittyQuestProgressBar, "kittyQuestProgressBar")
      .Initialize(*refs.kittyQuestView, *refs.kittyQuestController);
  Trace("kittyQuestProgressBar.Initialize");
  // The three pop-ups are members of the quest view, which was checked above. Their names carry
  // the owner so that the error points to the view that lacks them.
  Require(refs.kittyQuestView->progressPopUp, "kittyQuestView.progressPopUp").Initialize(*refs.kittyQuestController);
  Require(refs.kittyQuestView->todayCompletedPopUp, "kittyQuestView.todayCompletedPopUp")
      .Initialize(*refs.kittyQuestController);
  Require(refs.kittyQuestView->bottleFillingPopUp, "kittyQuestView.bottleFillingPopUp")
      .Initialize(*refs.kittyQuestController);
  Trace("kitty pop-ups.Initialize");
  Require(refs.achievementPopUpView, "achievementPopUpView").Initialize(*refs.achievementManager);
  Trace("achievementPopUpView.Initialize");
  Require(refs.hintsInit, "hintsInit")
      .Initialize(Require(refs.hintsView, "hintsView"), *refs.uiController, *refs.standartLevelsController,
                  &Require(refs.restartButtonTransform, "restartButtonTransform"));
  Trace("hintsInit.Initialize");
  Require(refs.kittyHintsInit, "kittyHintsInit")
      .Initialize(*refs.hintsView, *refs.gameController, *refs.uiController, *refs.kittyQuestController,
                  *refs.standartLevelsController);
  Trace("kittyHintsInit.Initialize");
}

// Dropping the subscription first makes this a one-time decision, so later configuration updates
// do not reach it. Without a binding it is called directly from CoInitializeData.
void Setup::OnConfigUpdate() {
  configSubscription.Reset();
  if (ConditionToEnableKitty(refs.standartLevelsController->GlobalLevelId())) {
    EnableKitty();
    return;
  }
  // The level number is still too low, so the check is repeated on each standard level load until
  // one passes.
  levelLoadedSubscription = refs.standartLevelsController->OnLevelLoaded().Attach(
      [this](int levelId, const std::shared_ptr<Level>& level) { OnStandartLevelFinished(levelId, level); });
}

// The starting number itself counts: a player exactly on it gets the quest, and one level below
// does not.
bool Setup::ConditionToEnableKitty(int levelId) const { return levelId >= KittyConfig::StartShowingKittyLevelNumber; }

// Despite its name it is attached to the level-loaded event, so it runs when a level is loaded and
// tests the number passed with that event.
void Setup::OnStandartLevelFinished(int levelId, const std::shared_ptr<Level>& /*level*/) {
  if (!ConditionToEnableKitty(levelId)) return;
  // Detached before enabling, so the quest is switched on once and IsWaitingForKittyLevel stops
  // reporting a wait.
  levelLoadedSubscription.Reset();
  EnableKitty();
}

void Setup::EnableKitty() {
  DevLog::Log(DebugLogType::Setup, "Kitty quest enabled");
  refs.kittyQuestController->SetEnabled(true);
}

// The developer log gets the bare line, while OnStartupCall gets it with a "log " prefix, which
// tells log lines apart from the traced calls in one ordered stream.
void Setup::Log(std::string_view line) {
  DevLog::Log(DebugLogType::Setup, line);
  Trace(std::string("log ") + std::string(line));
}

void Setup::Trace(std::string_view call) { OnStartupCall.Raise(std::string(call)); }

}  // namespace Lumivar
