// The restart hint: when it is armed, what counts as idle game-screen time, and that it is
// shown once in the game's lifetime.
#include <gtest/gtest.h>

#include "achievements/screens/ui_profile_view.h"
#include "flow/config/constants.h"
#include "presentation/hints/hints_init.h"
#include "tests/presentation/hints/hints_fixture.h"

namespace {

using namespace Lumivar;

class HintsInitTest : public HintsTest::HintsFixture {
 protected:
  HintsInitTest() : view(BuildHintsView()) {}

  // A fresh start of the game: the hint's component is created and initialised.
  HintsInit& Start(int globalLevelId) {
    levels.globalLevelId = globalLevelId;
    auto& hints = scene.CreateNode("HintsInit").AddComponent<HintsInit>(preferences);
    hints.Initialize(view, *uiController, levels, restartButton);
    return hints;
  }
  void EnterGame() { uiController->ChangeState(UIViews::Game); }
  void TapTwice() {
    TapFlask();
    TapFlask();
  }
  bool Shown() const { return view.ShownText() == HINT_TEXT; }
  // Runs `seconds` of frames and tells whether the hint was shown in that time.
  bool ShownWithin(double seconds) {
    RunUntil(Now() + seconds);
    return Shown();
  }
  // Listeners of every event the hint may listen to.
  std::size_t Listeners() {
    return UIFlask::OnClick.ListenerCount() + UIProfileView::OnShow.ListenerCount() +
           UIProfileView::OnHide.ListenerCount() + uiController->OnStateChanged().ListenerCount() +
           levels.OnLevelLoaded().ListenerCount();
  }

  UIHintsView& view;
};

TEST_F(HintsInitTest, LevelNineNeverShowsTheHint) {
  Start(9);
  EnterGame();
  levels.Load(9);
  for (int i = 0; i < 4; ++i) TapFlask();
  EXPECT_FALSE(ShownWithin(12));
  EXPECT_FALSE(preferences.HasKey(Constants::IS_USE_RELOAD_IF_STUCK_HINT_SHOWED));
}

TEST_F(HintsInitTest, LoadingLevelTenThenTwoTapsShowsAfterFiveIdleSeconds) {
  const std::size_t before = Listeners();
  HintsInit& hints = Start(9);
  EnterGame();
  levels.Load(10);
  EXPECT_TRUE(hints.IsInitialized());
  TapTwice();
  const int saves = preferences.SaveCount();
  EXPECT_FALSE(ShownWithin(4.9));
  EXPECT_FALSE(preferences.HasKey(Constants::IS_USE_RELOAD_IF_STUCK_HINT_SHOWED));
  EXPECT_TRUE(ShownWithin(0.1));
  // Pointing at the restart button, stored and flushed at once, and nothing listened to since.
  EXPECT_NEAR(view.hintTransform.Get()->Rect().Position().x, restartButton->Rect().Position().x, 1e-3);
  EXPECT_EQ(view.hintTransform.Get()->Rect().pivot, view.SettingsOf(HintPointerPosition::Left)->HintPivot);
  EXPECT_EQ(preferences.GetInt(Constants::IS_USE_RELOAD_IF_STUCK_HINT_SHOWED), 1);
  EXPECT_GT(preferences.SaveCount(), saves);
  EXPECT_TRUE(hints.IsReloadHintShowed());
  EXPECT_FALSE(hints.IsListening());
  EXPECT_EQ(Listeners(), before);
  // Visible for 3 s; taps afterwards bring nothing back.
  EXPECT_FALSE(ShownWithin(3.05));
  TapTwice();
  EXPECT_FALSE(ShownWithin(6));
}

TEST_F(HintsInitTest, TheSecondTapArmsTheCountdown) {
  const struct {
    int taps;
    bool shown;
  } cases[] = {{0, false}, {1, false}, {2, true}, {5, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.taps);
    preferences.DeleteAll();
    HintsInit& hints = Start(10);
    EnterGame();
    for (int i = 0; i < c.taps; ++i) TapFlask();
    EXPECT_EQ(ShownWithin(5.05), c.shown);
    hints.GetNode()->Destroy();
    view.Hide();
    Frames(30);
  }
}

TEST_F(HintsInitTest, TapsBeforeTheLevelConditionAreIgnored) {
  HintsInit& hints = Start(8);
  EnterGame();
  TapTwice();
  levels.Load(9);
  TapTwice();
  EXPECT_FALSE(hints.IsFlaskClicked());
  levels.Load(10);
  TapFlask();
  EXPECT_TRUE(hints.IsFlaskClicked());
  EXPECT_FALSE(ShownWithin(6)) << "the first tap after the condition only arms";
  TapFlask();
  EXPECT_FALSE(ShownWithin(4.9));
  EXPECT_TRUE(ShownWithin(0.15));
}

TEST_F(HintsInitTest, EveryLaterTapStartsTheFiveSecondsAgain) {
  Start(15);
  EnterGame();
  TapTwice();
  EXPECT_FALSE(ShownWithin(3));
  TapFlask();
  EXPECT_FALSE(ShownWithin(4.9));
  EXPECT_TRUE(ShownWithin(0.15));
}

TEST_F(HintsInitTest, ProfilePausesTheCountdownAndClosingItStartsFromFive) {
  HintsInit& hints = Start(10);
  EnterGame();
  TapTwice();
  RunUntil(Now() + 3);
  UIProfileView::OnShow.Raise();
  EXPECT_FALSE(hints.IsGameView());
  const float paused = hints.CurrentCooldownTime();
  EXPECT_FALSE(ShownWithin(10));
  EXPECT_FLOAT_EQ(hints.CurrentCooldownTime(), paused);
  UIProfileView::OnHide.Raise();
  EXPECT_FLOAT_EQ(hints.CurrentCooldownTime(), 5);
  EXPECT_FALSE(ShownWithin(4.9));
  EXPECT_TRUE(ShownWithin(0.15));
}

TEST_F(HintsInitTest, TimeOnAnotherScreenDoesNotCount) {
  HintsInit& hints = Start(10);
  EnterGame();
  TapTwice();
  RunUntil(Now() + 2);
  uiController->ChangeState(UIViews::Finish);
  EXPECT_FALSE(hints.IsGameView());
  EXPECT_FALSE(ShownWithin(10));
  EnterGame();
  EXPECT_FALSE(ShownWithin(2.9));
  EXPECT_TRUE(ShownWithin(0.15)) << "the 3 s left of the countdown";
}

// What covers the game screen without changing the screen (a pop-up over it, an advertisement)
// stops the countdown as the profile does, and the countdown goes on where it was.
TEST_F(HintsInitTest, ACoverOverTheGameScreenPausesTheCountdown) {
  bool covered = false;
  view.isCovered = [&covered] { return covered; };
  HintsInit& hints = Start(10);
  EnterGame();
  TapTwice();
  RunUntil(Now() + 2);
  covered = true;
  EXPECT_FALSE(hints.IsGameView());
  EXPECT_FALSE(ShownWithin(10));
  EXPECT_FALSE(view.IsHintShown()) << "not even waiting under the cover";
  covered = false;
  EXPECT_FALSE(ShownWithin(2.9));
  EXPECT_TRUE(ShownWithin(0.15)) << "the 3 s left of the countdown";
}

// The countdown may run out on the game screen's last frame: the hint then waits for the game
// screen instead of coming over the next one.
TEST_F(HintsInitTest, ShownOnlyWhileTheGameScreenCounts) {
  HintsInit& hints = Start(10);
  EnterGame();
  TapTwice();
  while (hints.CurrentCooldownTime() > 1e-4 && Now() < 10) Frame();
  ASSERT_FALSE(view.IsHintShown());
  uiController->ChangeState(UIViews::Finish);
  Frames(120);
  EXPECT_FALSE(view.IsHintShown()) << "shown over the finish screen";
  EXPECT_FALSE(hints.IsReloadHintShowed());
  EnterGame();
  Frames(2);
  EXPECT_TRUE(view.IsHintShown());
  EXPECT_TRUE(hints.IsReloadHintShowed());
}

TEST_F(HintsInitTest, ConditionAtStartCountsOnlyOnceTheGameScreenIsEntered) {
  // Start-up initialises the hint before the first screen is entered.
  HintsInit& hints = Start(10);
  EXPECT_TRUE(hints.IsInitialized());
  EXPECT_FALSE(hints.IsGameView());
  EnterGame();
  EXPECT_TRUE(hints.IsGameView());
  uiController->ChangeState(UIViews::Game);
  TapTwice();
  EXPECT_TRUE(ShownWithin(5.05));
}

TEST_F(HintsInitTest, StoredFlagMeansNothingIsListenedTo) {
  preferences.SetInt(Constants::IS_USE_RELOAD_IF_STUCK_HINT_SHOWED, 1);
  const std::size_t before = Listeners();
  HintsInit& hints = Start(9);
  EXPECT_EQ(Listeners(), before);
  EXPECT_FALSE(hints.IsListening());
  EnterGame();
  levels.Load(10);
  TapTwice();
  EXPECT_FALSE(ShownWithin(8));
  EXPECT_FALSE(hints.IsInitialized());
}

TEST_F(HintsInitTest, ShownOnceInTheGamesLifetime) {
  HintsInit& first = Start(12);
  EnterGame();
  TapTwice();
  ASSERT_TRUE(ShownWithin(5.05));
  first.GetNode()->Destroy();
  Frames(200);
  // The next run of the game reads the flushed flag.
  const std::size_t before = Listeners();
  HintsInit& second = Start(13);
  EXPECT_TRUE(second.IsReloadHintShowed());
  EXPECT_EQ(Listeners(), before);
  TapTwice();
  EXPECT_FALSE(ShownWithin(8));
}

TEST_F(HintsInitTest, ABubbleThatIsGoneIsNotCalled) {
  Start(10);
  EnterGame();
  TapTwice();
  view.GetNode()->Destroy();
  RunUntil(Now() + 5.1);
  EXPECT_EQ(preferences.GetInt(Constants::IS_USE_RELOAD_IF_STUCK_HINT_SHOWED), 1);
}

TEST_F(HintsInitTest, ADestroyedHintListensToNothing) {
  const std::size_t before = Listeners();
  HintsInit& hints = Start(9);
  EXPECT_GT(Listeners(), before);
  hints.GetNode()->Destroy();
  Frame();
  EXPECT_EQ(Listeners(), before);
  levels.Load(10);
  UIProfileView::OnHide.Raise();
  TapTwice();
}

}  // namespace
