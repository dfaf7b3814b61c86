// The achievement screen plays every queued View pass in order, each leaving the manager's
// queue as it starts, then returns to the screen it came from; the pop-up shows PopUp passes.
#include <gtest/gtest.h>

#include "achievements/screens/achievement_screen_prefabs.h"
#include "flow/ui_controller.h"
#include "tests/achievements/screens/screens_fixture.h"

namespace {

using namespace Lumivar;

// Drives the achievement screen and the pop-up through a real UI controller, with a bare Finish
// state as the place to return to.
class AchievementViewTest : public ScreensTest::ScreensFixture {
 protected:
  AchievementViewTest() {
    Engine::Node& canvas = scene.CreateNode("Canvas");
    canvas.Rect().SetStretch();
    finish = &canvas.AddChild("Finish").AddComponent<UIState>(UIViews::Finish);
    view = &Prefabs::CreateAchievementView(canvas);
    view->Initialize(*manager);
    popUp = &Prefabs::CreateAchievementPopUpView(canvas);
    popUp->Initialize(*manager);
    // Created after the states it switches between, none of which is handed to it. The initial
    // state is set before Initialize, and SetDefaultState then enters Finish, so each test starts
    // there.
    controller = &scene.CreateNode("UI").AddComponent<UIController>();
    controller->initialState = UIViews::Finish;
    controller->Initialize();
    Frame();
    controller->SetDefaultState();
    Frame();
  }

  std::string Header() const { return view->achievementAnim->headerText->text; }
  // One animation from its start to the moment the next one starts.
  double OneAnimation() const { return view->achievementAnim->PlayDuration() + 0.25 + 2 * STEP; }

  // Borrowed pointers: the components belong to nodes of the scene, and the fixture frees none of
  // them.
  UIState* finish = nullptr;
  UIAchievementView* view = nullptr;
  UIAchievementPopUpView* popUp = nullptr;
  UIController* controller = nullptr;
};

TEST_F(AchievementViewTest, TwoPassesPlayInOrderThenReturnToTheFinishScreen) {
  // A single step of 25 levels crosses both Rookie's and Explorer's thresholds, so one call queues
  // two passes in that order.
  manager->Progress(AchievementProgress::LevelCompleted(25));
  ASSERT_EQ(manager->PassedAchievements().size(), 2u);
  controller->ChangeState(UIViews::Achievement);
  EXPECT_EQ(Header(), "Rookie");
  EXPECT_EQ(view->achievementAnim->descriptionText->text, "Complete 10 levels");
  EXPECT_EQ(view->achievementAnim->iconImage->sprite->Name(), "Rookie");
  // No frame has run since the state change: Rookie leaves the queue as the screen is entered, not
  // when its animation ends.
  ASSERT_EQ(manager->PassedAchievements().size(), 1u);
  EXPECT_EQ(manager->PassedAchievements()[0]->Name(), "Explorer");

  RunUntil(Now() + OneAnimation());
  EXPECT_EQ(Header(), "Explorer");
  EXPECT_TRUE(manager->PassedAchievements().empty());
  EXPECT_EQ(controller->CurrentState(), view);

  // With the queue empty, the end of the second animation leads back to Finish instead of to
  // another pass.
  RunUntil(Now() + OneAnimation());
  EXPECT_EQ(controller->CurrentState(), finish);
  EXPECT_EQ(controller->PreviousState(), view);
}

TEST_F(AchievementViewTest, TapSkipsToTheNextPass) {
  manager->Progress(AchievementProgress::LevelCompleted(25));
  controller->ChangeState(UIViews::Achievement);
  RunUntil(Now() + 0.5);
  Tap(*view->skipButton->GetNode());
  // The same pause and two-step margin as in OneAnimation, without the play time: a tap cuts the
  // animation short, but the gap before the next pass remains.
  RunUntil(Now() + 0.25 + 2 * STEP);
  EXPECT_EQ(Header(), "Explorer");
  // Explorer is the last pass, so skipping it leaves the screen.
  Tap(*view->skipButton->GetNode());
  RunUntil(Now() + 0.25 + 2 * STEP);
  EXPECT_EQ(controller->CurrentState(), finish);
}

TEST_F(AchievementViewTest, PassDuringPlayWaitsForTheNextEntry) {
  manager->Progress(AchievementProgress::LevelCompleted(10));
  controller->ChangeState(UIViews::Achievement);
  manager->Progress(AchievementProgress::LevelCompleted(15));  // Explorer, while Rookie plays
  // The total is now 25 levels, so Explorer is queued, yet the screen closes after Rookie alone. A
  // pass made during play stays in the queue until the screen is entered again.
  RunUntil(Now() + OneAnimation());
  EXPECT_EQ(controller->CurrentState(), finish);
  ASSERT_EQ(manager->PassedAchievements().size(), 1u);
  EXPECT_EQ(manager->PassedAchievements()[0]->Name(), "Explorer");
  controller->ChangeState(UIViews::Achievement);
  EXPECT_EQ(Header(), "Explorer");
}

TEST_F(AchievementViewTest, EmptyQueueReturnsAtOnce) {
  controller->ChangeState(UIViews::Achievement);
  // Checked without running a frame, so the return to Finish happens within the ChangeState call.
  EXPECT_EQ(controller->CurrentState(), finish);
}

TEST_F(AchievementViewTest, PopUpPassSlidesInFillsTheCheckAndFadesOut) {
  // Read before the pass, because the slide moves the card away from this position.
  const float rest = popUp->achievementRectTransform->Rect().anchoredPosition.y;
  manager->Progress(AchievementProgress::Undo(50));
  UIAchievementItem& card = *popUp->achievementItem.Get();
  EXPECT_EQ(card.Achievement()->Name(), "Undo_50_times");
  EXPECT_EQ(card.headerText->text, "Second Thoughts");
  EXPECT_FLOAT_EQ(popUp->CanvasGroup()->alpha, 1);
  EXPECT_FLOAT_EQ(popUp->checkMarkImage->fillAmount, 0);
  EXPECT_EQ(controller->CurrentState(), finish) << "a pop-up is not a screen";
  const double start = Now();

  // The stages run one after another: the slide takes showAnimTime, and the check mark starts to
  // fill when it ends. The extra step covers frame rounding.
  RunUntil(start + popUp->showAnimTime + STEP);
  EXPECT_FLOAT_EQ(popUp->achievementRectTransform->Rect().anchoredPosition.y, rest + popUp->showOffsetY);
  RunUntil(start + popUp->showAnimTime + popUp->checkMarkAnimTime + STEP);
  EXPECT_FLOAT_EQ(popUp->checkMarkImage->fillAmount, 1);
  EXPECT_FLOAT_EQ(popUp->CanvasGroup()->alpha, 1) << "still shown before the hide delay";
  // The hide delay runs from the end of the slide, alongside the check mark's fill, so
  // checkMarkAnimTime is not part of this sum.
  RunUntil(start + popUp->showAnimTime + popUp->hideDelay + popUp->animationTime + 3 * STEP);
  EXPECT_FLOAT_EQ(popUp->CanvasGroup()->alpha, 0);
}

TEST_F(AchievementViewTest, ViewPassesDoNotShowThePopUp) {
  manager->Progress(AchievementProgress::LevelCompleted(10));
  EXPECT_FLOAT_EQ(popUp->CanvasGroup()->alpha, 0);
  // The card was never given an achievement, so the pop-up did not merely stay transparent; it
  // ignored the pass.
  EXPECT_EQ(popUp->achievementItem->Achievement(), nullptr);
}

TEST_F(AchievementViewTest, SecondPopUpRestartsFromTheTop) {
  const float rest = popUp->achievementRectTransform->Rect().anchoredPosition.y;
  manager->Progress(AchievementProgress::Undo(50));
  // Two seconds in, the first card has left its resting place, so finding it back there after the
  // next pass proves a restart.
  RunUntil(Now() + 2.0);
  manager->Progress(AchievementProgress::ExtraBottle(10));
  EXPECT_FLOAT_EQ(popUp->achievementRectTransform->Rect().anchoredPosition.y, rest);
  EXPECT_EQ(popUp->achievementItem->Achievement()->Name(), "Bonus_bottle_10_times");
  // Now 3.5 seconds after the first pass but 1.5 after the second. Full opacity means the timing
  // follows the second one.
  RunUntil(Now() + 1.5);
  EXPECT_FLOAT_EQ(popUp->CanvasGroup()->alpha, 1) << "the first pop-up's hide was cancelled";
}

}  // namespace
