/*
 * Checks how the game starts: which steps run, in which order, what waits for the configuration
 * and when the Kitty quest becomes enabled. A test builds the scene, listens to the calls that
 * start-up reports, and then steps the frame loop by hand, so each assertion sits at a known
 * frame. Tests with a table of cases build a separate scene and loop for each case, and a fake
 * binding lets them choose when the configuration arrives or fails. The preferences and the static
 * Kitty settings are shared between those cases, so a case sets them before its scene is built.
 */
#include "flow/setup/setup.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/automation/autoplay.h"
#include "app/scene_outline.h"
#include "app/stand_ins.h"
#include "engine/app/frame_loop.h"
#include "engine/core/clock.h"
#include "engine/core/preferences.h"
#include "engine/render/headless_platform.h"
#include "flow/config/constants.h"
#include "flow/config/kitty_config.h"
#include "flow/config_binding.h"
#include "flow/debug_view.h"
#include "flow/game_controller.h"
#include "flow/standart_levels_controller.h"
#include "flow/ui_controller.h"
#include "kitty/kitty_levels_controller.h"
#include "kitty/kitty_quest_controller.h"
#include "kitty/screens/ui_kitty_quest_view.h"
#include "localization/localization_data.h"
#include "localization/localization_manager.h"
#include "monetisation/analytics/analytics_sdk_manager.h"
#include "presentation/board/ui_standart_game_type_view.h"
#include "presentation/ui_game_view.h"
#include "presentation/ui_resources.h"
#include "sound/sound_controller.h"
#include "tests/app/game_fixture.h"
#include "tests/support/log_capture.h"

namespace {

using namespace Lumivar;
using Calls = std::vector<std::string>;

// Two flasks to sort and an empty one; every level of the test content looks alike.
std::shared_ptr<DefaultLevelProvider> Levels(int count) {
  // The three literals join into a single line with no break inside, because one line of the text
  // stands for one level. Levels(40) therefore gives 40 lines of the same board.
  const std::string line = R"([{"segments":[{"colorId":1,"size":2},{"colorId":2,"size":2}],"maxSegmentsCount":4},)"
                           R"({"segments":[{"colorId":2,"size":2},{"colorId":1,"size":2}],"maxSegmentsCount":4},)"
                           R"({"segments":[],"maxSegmentsCount":4}])";
  std::string text;
  for (int i = 0; i < count; ++i) text += line + "\n";
  return std::make_shared<DefaultLevelProvider>(text);
}

// The configuration binding as start-up sees it: the test raises its updates and decides when
// (and how) its initialisation ends.
class FakeConfigBinding : public IConfigBinding {
 public:
  Common::Event<>& OnConfigUpdate() override { return onConfigUpdate; }
  Engine::Routine Initialize() override { return Run(this); }

  // While this is false the routine stays suspended. The fail flag is read only after the wait
  // ends, so a test sets it before it sets finished.
  bool finished = false;
  bool fail = false;
  // Raised by the tests directly, independent of whether the routine has ended. Its listener count
  // also shows whether start-up is still subscribed.
  Common::Event<> onConfigUpdate;

 private:
  // The coroutine keeps only the pointer in its frame, so the binding has to live for as long as
  // the routine may still be resumed.
  static Engine::Routine Run(FakeConfigBinding* self) {
    std::function<bool()> done = [self] { return self->finished; };
    co_await Engine::WaitUntil{done};
    // Thrown after the wait, so the failure reaches start-up in a later frame, when the steps that
    // did not wait have already run.
    if (self->fail) throw std::runtime_error("no network");
  }
};

// The real scene from its outline on the headless platform, driven by the frame loop, with
// small test levels; every call and log line of start-up recorded.
class SetupTest : public TestGame::GameFixture {
 protected:
  // The levels are swapped in before a game is built, because the scene receives the content at
  // that point. Forty standard levels leave room above the highest level number stored by these
  // tests, which is 20, and the few they play on from there.
  void SetUp() override {
    GameFixture::SetUp();
    KittyConfig::ResetToDefaults();
    content.standartLevels = Levels(40);
    content.kittyLevels = Levels(20);
  }
  // Some tests overwrite the static unlock level. Without this reset the value would carry over to
  // whichever test runs next in the process.
  void TearDown() override {
    KittyConfig::ResetToDefaults();
    GameFixture::TearDown();
  }

  // Hides the fixture's own Build to add the recording. The listener is attached after the scene
  // exists but before a frame runs, which is early enough to catch even the two frame rate calls
  // at the head of STARTUP_ORDER.
  void Build(IConfigBinding* binding = nullptr) {
    GameFixture::Build(binding);
    traceSubscription = game.setup->OnStartupCall.Attach([this](const std::string& call) { calls.push_back(call); });
  }
  StandartLevelsController& Standart() { return *game.standartLevelsController; }
  // Gives the point in window pixels where the node is drawn, which is what InjectTap takes. Tests
  // thus hit a control through its real layout instead of calling its handler.
  Engine::Vec2 PixelOf(const Engine::Node& node) const { return Automation::WindowPointOf(*platform, node); }
  // Plays the current standard level to its end and loads the next one.
  void NextStandartLevel() {
    Standart().CompleteCurrentLevel();
    Standart().LoadNextLevel();
  }

  // Declared before the subscription, so it is destroyed after it: the attached lambda appends to
  // this vector.
  Calls calls;
  Common::Subscription traceSubscription;
};

// Records how much of start-up had run when the first frame's update walk reached it.
class UpdateProbe : public Engine::Component {
 public:
  // Keeps a reference and not a copy, so that it sees the calls recorded up to the moment of its
  // first update.
  explicit UpdateProbe(const Calls& calls) : calls(calls) {}
  void OnUpdate() override {
    // Only the first update counts; later frames would overwrite the value with the full length of
    // the trace.
    if (!seen) seen = calls.size();
  }
  const Calls& calls;
  std::optional<std::size_t> seen;
};

// The exact trace of a start-up without a configuration binding, compared as a whole, so a step
// that is added, dropped or moved has to be changed here too. The first two entries are those made
// before the update walk; an entry added among them also changes the 2 that the probe expects.
const Calls STARTUP_ORDER = {
    "frameRate.SetTargetFrameRate(60)",
    "frameRate.SetVSyncCount(0)",
    // the end of the first frame
    "localizationManager.Initialize",
    "log Initialize started",
    "log InitializeDebug started",
    "debugView.Initialize",
    "kittyDebugView.Initialize",
    "log InitializeDebug finished",
    "log InitializeCore started",
    "standartLevelsController.Initialize",
    "kittyLevelsController.Initialize",
    "gameController.Initialize",
    "resources.Initialize",
    "uiController.Initialize",
    "achievementManager.Initialize",
    "kittyQuestController.Initialize",
    "log InitializeCore finished",
    "log InitializeData started",
    "log InitializeData finished",  // no configuration binding: nothing to wait for
    "log InitializeCommon started",
    "analyticsSdkManager.Initialize",
    "attributionManager.Initialize",
    "notificationManager.Initialize",
    "analyticsInit.Initialize",
    "Ads added",
    "adsInit.Initialize",
    "achievementsInit.Initialize",
    "log InitializeCommon finished",
    "standartGameTypeView.Initialize",
    "kittyQuestGameTypeView.Initialize",
    "gameView.Initialize",
    "achievementView.Initialize",
    "kittyQuestView.Initialize",
    "profileView.Initialize",
    "finishView.Initialize",
    "uiController.ChangeState(initialState)",
    "kittyQuestButton.Initialize",
    "kittyQuestProgressBar.Initialize",
    "kitty pop-ups.Initialize",
    "achievementPopUpView.Initialize",
    "hintsInit.Initialize",
    "kittyHintsInit.Initialize",
    "log Initialize finished",
};

// Whatever ran before in this process (another test's game, in any order, repeated), a game
// starts from the state a fresh process has: nothing of an earlier game is cached or
// translated.
TEST_F(SetupTest, EveryGameStartsFromAFreshProcess) {
  // These checks come before Start, while the static state is still what the previous test left.
  // Moved below it, they would look at this game's own state.
  EXPECT_EQ(AnalyticsSdkManager::CachedEventsCount(), 0u) << "analytics events of an earlier game";
  EXPECT_FALSE(AnalyticsSdkManager::AnalyticsSdkInitialized());
  EXPECT_EQ(LocalizationManager::Instance(), nullptr);
  EXPECT_EQ(LocalizationManager::CurrentLanguage(), "");
  EXPECT_FALSE(SoundController::IsSoundOn());
  // This game leaves its language and its sound setting behind for the next test.
  Start();
  Play("tap flask 0\ntap flask 1\nsettle");
  // Shows that a game really does set the language, so the check for an empty one above has
  // something to catch when the test is repeated.
  EXPECT_FALSE(LocalizationManager::CurrentLanguage().empty());
}

TEST_F(SetupTest, StartupRunsItsStepsInOrderAfterTheFirstFrame) {
  // Values that differ from the expected 60 and 0, so the checks below pass only if start-up
  // itself sets the frame rate and turns vertical sync off.
  loop.SetTargetFrameRate(30);
  loop.SetVSyncCount(1);
  Build();
  auto& probe = scene.CreateNode("Probe").AddComponent<UpdateProbe>(calls);

  // One step is enough for the whole trace, since nothing in it waits without a binding. The probe
  // updates in the middle of that frame and finds 2 calls; the others are recorded after it.
  ASSERT_TRUE(loop.Step());
  EXPECT_EQ(calls, STARTUP_ORDER);
  EXPECT_EQ(probe.seen, 2u) << "nothing is initialised before the first frame ends";
  EXPECT_EQ(loop.TargetFrameRate(), 60);
  EXPECT_EQ(loop.VSyncCount(), 0);
  EXPECT_TRUE(game.setup->IsInitialized());

  loop.RunFrames(5);
  EXPECT_EQ(calls.size(), STARTUP_ORDER.size()) << "start-up runs once";
}

TEST_F(SetupTest, StartupLeavesTheGameOnTheGameScreenWithTheCurrentLevel) {
  Build();
  loop.RunFrames(30);

  EXPECT_EQ(game.gameController->GetGameType(), GameType::Standart);
  EXPECT_EQ(game.gameController->CurrentLevelsController(), &Standart());
  EXPECT_EQ(game.gameController->LevelsControllerOf(GameType::KittyQuest), game.kittyLevelsController);
  EXPECT_EQ(game.uiController->CurrentState(), game.screens.at(UIViews::Game));
  // Walks the whole map of screens, so a newly added screen is checked as well: Game must be shown
  // with alpha exactly 1, and the others hidden with alpha exactly 0.
  for (const auto& [key, screen] : game.screens) {
    EXPECT_EQ(screen->IsShown(), key == UIViews::Game) << ToString(key);
    EXPECT_EQ(screen->CanvasGroup()->alpha, key == UIViews::Game ? 1.0f : 0.0f) << ToString(key);
  }
  ASSERT_NE(Standart().CurrentLevel(), nullptr) << "entering the game screen loads the level";
  EXPECT_EQ(game.gameView->CurrentLevel(), Standart().CurrentLevel());
  EXPECT_FALSE(game.debugView->IsShown());
  EXPECT_EQ(game.debugView->currentServerText->text, "Production");
  EXPECT_FALSE(game.kittyQuestController->IsEnabled) << "no configuration has arrived";
}

TEST_F(SetupTest, GameScreenShowsTheCurrentLevelOnTheStandartBoard) {
  Build();
  loop.RunFrames(30);
  const auto& level = Standart().CurrentLevel();
  ASSERT_NE(level, nullptr);
  const auto* board = dynamic_cast<const UIStandartGameTypeView*>(game.gameView->CurrentGameTypeView());
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->FlaskViews().size(), level->Flasks().size());
  EXPECT_EQ(board->levelText->text, "Level 1");
  EXPECT_EQ(game.gameView->undoButton->Text(), "3");
}

// Goes to Kitty and back, because the way back has to restore the standard level and its board
// too. One frame after each change is enough for the screen to follow.
TEST_F(SetupTest, GameScreenFollowsTheGameType) {
  Build();
  loop.RunFrames(2);
  game.gameController->SetGameType(GameType::KittyQuest);
  loop.RunFrames(1);
  ASSERT_NE(game.kittyLevelsController->CurrentLevel(), nullptr) << "the Kitty level is loaded for the board";
  EXPECT_EQ(game.gameView->CurrentLevel(), game.kittyLevelsController->CurrentLevel());

  game.gameController->SetGameType(GameType::Standart);
  loop.RunFrames(1);
  EXPECT_EQ(game.gameView->CurrentLevel(), Standart().CurrentLevel());
  ASSERT_NE(game.gameView->CurrentGameTypeView(), nullptr);
  EXPECT_EQ(game.gameView->CurrentGameTypeView()->gameType, GameType::Standart);
  EXPECT_EQ(game.gameView->CurrentGameTypeView()->FlaskViews().size(), Standart().CurrentLevel()->Flasks().size());
}

TEST_F(SetupTest, DebugPanelOpensFromTheKeyboardInDevelopmentBuildsOnly) {
  // Stored before the build, so that the panel has to pick up Qa1 from the preferences; the
  // start-up test above sees Production when nothing is stored.
  DebugView::SetServer(preferences, DebugView::DebugServer::Qa1);
  Build();
  loop.RunFrames(2);
  Engine::PlatformEvent key;
  key.type = Engine::PlatformEvent::Type::KeyDown;
  key.key = DebugView::KEY_F12;
  loop.Inject(key);
  loop.RunFrames(30);
  // Compared with the build's own constant, so the same test holds in both kinds of build: the key
  // opens the panel in one and does nothing in the other. The taps further down need an open panel
  // and are left out otherwise.
  EXPECT_EQ(game.debugView->IsShown(), DebugView::ACCESS_ENABLED);
  EXPECT_EQ(game.debugView->currentServerText->text, "Qa1");
  if (!DebugView::ACCESS_ENABLED) return;

  // The server name steps to the next server; the close button closes. Tapped where drawn.
  const Engine::Vec2 server = PixelOf(*scene.Find("Debug/Panel/Server"));
  platform->InjectTap(server.x, server.y);
  loop.RunFrames(1);
  EXPECT_EQ(game.debugView->currentServerText->text, "Qa2");
  EXPECT_EQ(DebugView::Server(preferences), DebugView::DebugServer::Qa2);

  const Engine::Vec2 close = PixelOf(*scene.Find("Debug/Panel/Close"));
  platform->InjectTap(close.x, close.y);
  loop.RunFrames(1);
  EXPECT_FALSE(game.debugView->IsShown());
}

TEST_F(SetupTest, DataStepWaitsForTheBindingWithoutHoldingStartupUp) {
  struct Case {
    const char* name;
    bool fail;
  } cases[] = {{"the backend comes up", false}, {"the backend fails", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<StandIns> localStandIns;  // before the scene: its components use them
    Engine::Scene localScene;
    Engine::FrameLoop localLoop{localScene, *platform, monotonic, &preferences};
    FakeConfigBinding binding;
    binding.fail = c.fail;
    Calls seen;
    GameScene local =
        BuildGameScene(localScene, {preferences, clock, content, localStandIns.emplace(localScene, clock), &binding});
    auto subscription = local.setup->OnStartupCall.Attach([&](const std::string& call) { seen.push_back(call); });
    TestSupport::LogCapture log;

    localLoop.RunFrames(3);
    ASSERT_TRUE(local.setup->IsInitialized()) << "steps 6 and 7 do not wait for the backend";
    // The iterator points into seen, so no frame may run while it is in use: another recorded call
    // could reallocate the vector.
    const auto dataStarted = std::find(seen.begin(), seen.end(), "log InitializeData started");
    ASSERT_NE(dataStarted, seen.end());
    // This step appears only with a binding, which is why STARTUP_ORDER lacks it. The common step
    // follows it at once, although the binding has not finished.
    EXPECT_EQ(*(dataStarted + 1), "quorManager.Initialize");
    EXPECT_EQ(*(dataStarted + 2), "log InitializeCommon started");
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "log InitializeData finished"), 0);
    EXPECT_EQ(binding.onConfigUpdate.ListenerCount(), 1u) << "subscribed before the binding starts";

    binding.finished = true;
    localLoop.RunFrames(2);
    // On success the end of the data step is reported late, after start-up has finished, so it
    // becomes the last entry. On failure it is never reported and the last entry stays as it was;
    // the error goes to the log with the exception's text.
    EXPECT_EQ(seen.back(), c.fail ? "log Initialize finished" : "log InitializeData finished");
    EXPECT_EQ(log.Contains("the backend initialisation failed: no network"), c.fail);
    EXPECT_EQ(local.uiController->CurrentState(), local.screens.at(UIViews::Game));
  }
}

// Start-up wires what the scene's list names. A reference missing from it stops start-up at
// the step that needs it, with an error naming the member; the steps before it have run.
TEST_F(SetupTest, AReferenceMissingFromTheSceneListStopsStartUpNamingIt) {
  // Each row pairs a reference with the last call expected before the step that needs it. Without
  // gdprView, for example, the trace ends at "Ads added", the entry just ahead of
  // "adsInit.Initialize" in STARTUP_ORDER. The member text must match the logged name exactly.
  struct Case {
    const char* member;
    void (*clear)(SceneRefs&);
    const char* lastCall;
  } cases[] = {
      {"localizationManager", [](SceneRefs& refs) { refs.localizationManager = nullptr; },
       "frameRate.SetVSyncCount(0)"},
      {"kittyLevelsJson", [](SceneRefs& refs) { refs.kittyLevelsJson.reset(); }, "standartLevelsController.Initialize"},
      {"gdprView", [](SceneRefs& refs) { refs.gdprView = nullptr; }, "Ads added"},
      {"kittyQuestView.progressPopUp", [](SceneRefs& refs) { refs.kittyQuestView->progressPopUp = nullptr; },
       "kittyQuestProgressBar.Initialize"},
      {"kittyHintsInit", [](SceneRefs& refs) { refs.kittyHintsInit = nullptr; }, "hintsInit.Initialize"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.member);
    std::optional<StandIns> localStandIns;  // before the scene: its components use them
    Engine::Scene localScene;
    Engine::FrameLoop localLoop{localScene, *platform, monotonic, &preferences};
    GameScene local =
        BuildGameScene(localScene, {preferences, clock, content, localStandIns.emplace(localScene, clock)});
    // Cleared after the scene is built and before the first frame, because start-up reads the
    // references while the frames run.
    c.clear(local.setup->refs);
    Calls seen;
    auto subscription = local.setup->OnStartupCall.Attach([&](const std::string& call) { seen.push_back(call); });
    TestSupport::LogCapture log;

    localLoop.RunFrames(3);
    EXPECT_FALSE(local.setup->IsInitialized());
    EXPECT_TRUE(log.Contains(std::string("Setup: the scene does not set ") + c.member));
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), c.lastCall);
  }
}

// The rule runs on the first configuration update. If the player's level is at or past the unlock
// level the quest is enabled there, otherwise a listener waits for further levels. With level 3
// stored and 6 as the unlock level, the loads reach 4, 5 and 6, so the third one enables it.
TEST_F(SetupTest, KittyQuestIsEnabledOnceTheFirstConfigurationFindsTheUnlockLevel) {
  struct Case {
    const char* name;
    int storedLevel;
    int unlockLevel;
    bool enabledByUpdate;
    int levelsToEnable;  // further standard levels loaded until it is enabled (-1: not within 5)
  } cases[] = {
      {"returning player past the unlock level", 15, 12, true, 0},
      {"returning player on the unlock level", 12, 12, true, 0},
      {"newer player reaches it by playing", 3, 6, false, 3},
      {"newer player one level short", 5, 6, false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<StandIns> localStandIns;  // before the scene: its components use them
    Engine::Scene localScene;
    Engine::FrameLoop localLoop{localScene, *platform, monotonic, &preferences};
    // The cases share the fixture's preferences, so the progress of the previous case is wiped
    // before this one stores its level, and both happen before the scene starts.
    preferences.DeleteAll();
    preferences.SetInt(Constants::GLOBAL_LEVEL_ID_KEY, c.storedLevel);
    KittyConfig::StartShowingKittyLevelNumber = c.unlockLevel;
    FakeConfigBinding binding;
    GameScene local =
        BuildGameScene(localScene, {preferences, clock, content, localStandIns.emplace(localScene, clock), &binding});
    int enabledChanges = 0;
    auto counter = local.kittyQuestController->OnEnabledChanged.Attach([&](bool) { ++enabledChanges; });
    localLoop.RunFrames(2);
    StandartLevelsController& standart = *local.standartLevelsController;
    // Makes sure the stored level has arrived before the update is raised; otherwise the rule
    // would be judged against a different level.
    ASSERT_EQ(standart.GlobalLevelId(), c.storedLevel);

    binding.onConfigUpdate.Raise();
    localLoop.RunFrames(1);
    EXPECT_EQ(local.kittyQuestController->IsEnabled, c.enabledByUpdate);
    EXPECT_EQ(local.setup->IsWaitingForKittyLevel(), !c.enabledByUpdate);

    int loads = 0;
    // The limit of 5 ends the loop if the quest never becomes enabled, so a broken rule fails the
    // count below instead of hanging the test.
    while (!local.kittyQuestController->IsEnabled && loads < 5) {
      standart.CompleteCurrentLevel();
      standart.LoadNextLevel();
      localLoop.RunFrames(1);
      ++loads;
    }
    EXPECT_EQ(loads, c.levelsToEnable);
    EXPECT_TRUE(local.kittyQuestController->IsEnabled);
    EXPECT_FALSE(local.setup->IsWaitingForKittyLevel()) << "the level listener is detached once enabled";
    EXPECT_EQ(binding.onConfigUpdate.ListenerCount(), 0u) << "only the first update runs the rule";

    // Later updates and levels do not run the rule again.
    binding.onConfigUpdate.Raise();
    standart.CompleteCurrentLevel();
    standart.LoadNextLevel();
    localLoop.RunFrames(2);
    // Counted from before start-up to the end of the case, so a second run of the rule that raised
    // the event again would show up here.
    EXPECT_EQ(enabledChanges, 1);
  }
}

TEST_F(SetupTest, WithoutAConfigurationUpdateTheKittyQuestStaysDisabled) {
  // Level 20 is far past the unlock level of 2, so the condition holds from the start. Only the
  // missing update keeps the quest disabled, and no level listener is attached either.
  preferences.SetInt(Constants::GLOBAL_LEVEL_ID_KEY, 20);
  KittyConfig::StartShowingKittyLevelNumber = 2;
  FakeConfigBinding binding;
  Build(&binding);
  loop.RunFrames(2);
  for (int i = 0; i < 3; ++i) NextStandartLevel();
  loop.RunFrames(2);
  EXPECT_FALSE(game.kittyQuestController->IsEnabled);
  EXPECT_FALSE(game.setup->IsWaitingForKittyLevel());
}

TEST_F(SetupTest, ConditionToEnableKittyComparesWithTheConfiguredLevel) {
  Build();
  // Set after the build and still decisive, so the method must not rely on a value kept from
  // earlier. The levels 11, 12 and 13 surround the limit and show that the unlock level itself
  // counts.
  KittyConfig::StartShowingKittyLevelNumber = 12;
  EXPECT_FALSE(game.setup->ConditionToEnableKitty(11));
  EXPECT_TRUE(game.setup->ConditionToEnableKitty(12));
  EXPECT_TRUE(game.setup->ConditionToEnableKitty(13));
}

}  // namespace
