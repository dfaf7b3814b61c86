/*
 * Tests how UIController moves between screens by comparing the order of exits, announcements and
 * enters. The screens and both controller events write into one shared journal, so a single
 * comparison shows the whole sequence. The fixture creates a screen for each key before it
 * initialises the controller, because Initialize() gathers the screens present in the scene. Tests
 * clear the journal after their preparatory changes, leaving only the entries of the call under
 * test.
 */
#include "flow/ui_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/scene.h"
#include "tests/support/log_capture.h"

namespace {

using namespace Lumivar;

using Journal = std::vector<std::string>;

// A screen that writes its enters and exits into the journal, then does what a screen does.
class JournalledScreen : public UIState {
 public:
  JournalledScreen(UIViews key, Journal& journal) : UIState(key), journal(journal) {}
  void Enter() override {
    UIState::Enter();
    // Written after the base call, so an entry means that the screen's own enter work has
    // returned.
    journal.push_back(std::string("enter ") + ToString(State()));
  }
  void Exit() override {
    UIState::Exit();
    journal.push_back(std::string("exit ") + ToString(State()));
  }

 private:
  Journal& journal;
};

class UIControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (UIViews key : ALL_UI_VIEWS) {
      Engine::Node& node = scene.CreateNode(ToString(key));
      screens.push_back(&node.AddComponent<JournalledScreen>(key, journal));
    }
    controller = &scene.CreateNode("Screens").AddComponent<UIController>();
    subscriptions += controller->OnStateChanged().Attach(
        [this](UIState* state) { journal.push_back(std::string("changed ") + ToString(state->State())); });
    subscriptions += controller->OnStateReloaded().Attach(
        [this](UIState* state) { journal.push_back(std::string("reloaded ") + ToString(state->State())); });
    // The listeners are attached before this call, so an announcement made during initialisation
    // would reach the journal that the first test expects to be empty.
    controller->Initialize();
  }
  UIState* Screen(UIViews key) { return controller->StateOf(key); }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      // Each frame continues from the scene's current time and adds 1/60 s, so Frames(30) covers
      // half a second.
      Engine::FrameTime time = scene.Time();
      ++time.frameCount;
      time.deltaTime = 1.0f / 60;
      time.time += time.deltaTime;
      scene.RunFrame(time);
    }
  }

  Engine::Scene scene;
  Journal journal;
  std::vector<UIState*> screens;
  UIController* controller = nullptr;
  Common::Subscriptions subscriptions;
};

TEST_F(UIControllerTest, InitializeCollectsEveryScreenHidesAllButTheInitialOneAndEntersNone) {
  EXPECT_EQ(controller->States().size(), std::size(ALL_UI_VIEWS));
  for (UIState* screen : controller->States()) {
    EXPECT_EQ(screen->stateMachine, controller);
    // Game is already visible at this point although no state is current; being shown and being
    // current are separate until the first change.
    EXPECT_EQ(screen->IsShown(), screen->State() == UIViews::Game) << ToString(*screen);
  }
  EXPECT_EQ(controller->CurrentState(), nullptr);
  EXPECT_EQ(controller->PreviousState(), nullptr);
  EXPECT_EQ(controller->DefaultState(), Screen(UIViews::Game));
  EXPECT_TRUE(journal.empty());

  controller->SetDefaultState();
  EXPECT_EQ(journal, (Journal{"changed Game", "enter Game"})) << "the first change exits nothing";
}

TEST_F(UIControllerTest, ChangeStateExitsThenAnnouncesThenEnters) {
  controller->ChangeState(UIViews::Game);
  journal.clear();
  UIState* finish = controller->ChangeState(UIViews::Finish);

  EXPECT_EQ(finish, Screen(UIViews::Finish));
  // Listeners run between the two screens: the old one has exited and the new one has not entered
  // yet.
  EXPECT_EQ(journal, (Journal{"exit Game", "changed Finish", "enter Finish"}));
  EXPECT_EQ(controller->CurrentState(), finish);
  EXPECT_EQ(controller->PreviousState(), Screen(UIViews::Game));
  EXPECT_FALSE(Screen(UIViews::Game)->IsShown());
  EXPECT_TRUE(finish->IsShown());
}

TEST_F(UIControllerTest, ChangeToPreviousStateReturnsAndRemembersWhereItCameFrom) {
  controller->ChangeState(UIViews::Game);
  controller->ChangeState(UIViews::Finish);
  journal.clear();

  controller->ChangeToPreviousState();
  EXPECT_EQ(journal, (Journal{"exit Finish", "changed Game", "enter Game"}));
  EXPECT_EQ(controller->CurrentState(), Screen(UIViews::Game));
  EXPECT_EQ(controller->PreviousState(), Screen(UIViews::Finish));
}

TEST_F(UIControllerTest, ChangeToTheCurrentStateExitsAndReentersIt) {
  controller->ChangeState(UIViews::Game);
  journal.clear();
  controller->ChangeState(UIViews::Game);
  EXPECT_EQ(journal, (Journal{"exit Game", "changed Game", "enter Game"}));
  // Changing to the current state is not skipped, and it overwrites the previous state with the
  // same screen.
  EXPECT_EQ(controller->PreviousState(), Screen(UIViews::Game));
}

TEST_F(UIControllerTest, ReloadStateHidesAndShowsTheCurrentScreenThenAnnouncesIt) {
  controller->ChangeState(UIViews::Game);
  Frames(30);
  journal.clear();

  controller->ReloadState();
  EXPECT_EQ(journal, (Journal{"exit Game", "enter Game", "reloaded Game"}));
  EXPECT_EQ(controller->CurrentState(), Screen(UIViews::Game));
  EXPECT_EQ(controller->PreviousState(), nullptr) << "a reload is not a change of state";
  EXPECT_TRUE(Screen(UIViews::Game)->IsShown());
  // The exit and enter happened within one call; alpha must still end at full, so the hide must
  // not outlast the show.
  Frames(30);
  EXPECT_EQ(Screen(UIViews::Game)->CanvasGroup()->alpha, 1.0f);
}

TEST_F(UIControllerTest, MissingStatesChangeNothing) {
  TestSupport::LogCapture log;
  controller->ReloadState();
  controller->ChangeToPreviousState();
  EXPECT_TRUE(journal.empty()) << "no current, no previous state: nothing to do";

  controller->ChangeState(UIViews::Game);
  journal.clear();
  controller->ChangeToPreviousState();
  // Game has no predecessor, so the request resolves to no state and is dropped before Game is
  // exited.
  EXPECT_TRUE(journal.empty()) << "the game screen stays current";
  EXPECT_EQ(controller->CurrentState(), Screen(UIViews::Game));
  EXPECT_TRUE(log.Contains("ChangeState to no state"));
}

TEST(UIControllerScene, ScreenMissingForAKeyIsReportedAndNotEntered) {
  TestSupport::LogCapture log;
  Engine::Scene scene;
  // Only Game is created, without the fixture, which would make a screen for each key.
  scene.CreateNode("Game").AddComponent<UIState>(UIViews::Game);
  auto& controller = scene.CreateNode("Screens").AddComponent<UIController>();
  controller.Initialize();
  EXPECT_TRUE(log.Contains("0 screens for Finish"));

  controller.SetDefaultState();
  EXPECT_EQ(controller.ChangeState(UIViews::Finish), nullptr);
  // The lookup fails before the current screen is exited, so Game remains current and visible.
  EXPECT_EQ(controller.CurrentState(), controller.StateOf(UIViews::Game));
  EXPECT_TRUE(controller.CurrentState()->IsShown());
}

}  // namespace
