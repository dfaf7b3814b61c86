// The finish screen's routes after a win, played through the real game.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "achievements/achievement_manager.h"
#include "achievements/achievement_progress.h"
#include "app/automation/autoplay.h"
#include "engine/render/canvas_scaler.h"
#include "engine/ui/particle_emitter.h"
#include "flow/game_controller.h"
#include "flow/standart_levels_controller.h"
#include "flow/ui_controller.h"
#include "kitty/kitty_levels_controller.h"
#include "kitty/kitty_quest_controller.h"
#include "monetisation/ads/ads.h"
#include "presentation/ui_finish_view.h"
#include "presentation/ui_game_view.h"
#include "tests/app/game_fixture.h"
#include "tools/levels/solver.h"

namespace Lumivar::TestGame {
namespace {

class FinishFlowTest : public GameFixture {
 protected:
  void WinCurrentLevel() { Play("solve\nsettle\nwait 1\nsettle"); }
  // A Kitty win up to the moment its pop-up is on screen (a settle would wait its story out).
  void WinKittyLevel() { Play("solve\nwait 1.5"); }
  int StandartLevel() { return game.standartLevelsController->GlobalLevelId(); }
  bool AnimationShown() { return game.finishView->defaultAnim->IsShown(); }
};

TEST_F(FinishFlowTest, WinningLevelTwentyOpensRateUsThenTheAnimationWithoutCompletingTwice) {
  Start();
  Play("goto 20\nsettle");
  WinCurrentLevel();
  EXPECT_EQ(Screen(), UIViews::Rate);
  EXPECT_EQ(StandartLevel(), 21);
  EXPECT_TRUE(game.finishView->IsLockedByRateUs());

  Play("tap rate.close\nsettle");
  EXPECT_EQ(Screen(), UIViews::Finish);
  EXPECT_TRUE(AnimationShown());
  EXPECT_EQ(StandartLevel(), 21) << "the return from rate-us completed the level again";
  EXPECT_FALSE(game.finishView->IsLockedByRateUs());

  Play("tap next\nsettle");
  EXPECT_EQ(Screen(), UIViews::Game);
  EXPECT_EQ(game.standartGameTypeView->CurrentLevel(), game.standartLevelsController->CurrentLevel());
}

struct RateUsCase {
  int level;
  bool enabled;
};
class RateUsSkipTest : public FinishFlowTest, public ::testing::WithParamInterface<RateUsCase> {};

TEST_P(RateUsSkipTest, TheAnimationPlaysAtOnceWhenRateUsIsDisabledOrNotDue) {
  Config::IsRateUsEnabled = GetParam().enabled;
  Start();
  Play("goto " + std::to_string(GetParam().level) + "\nsettle");
  WinCurrentLevel();
  EXPECT_EQ(Screen(), UIViews::Finish);
  EXPECT_TRUE(AnimationShown());
  Play("tap next\nsettle");
  EXPECT_EQ(StandartLevel(), GetParam().level + 1);
}

INSTANTIATE_TEST_SUITE_P(Finish, RateUsSkipTest, ::testing::Values(RateUsCase{20, false}, RateUsCase{19, true}));

TEST_F(FinishFlowTest, AWinThatPassesAnAchievementShowsItThenTheAnimationAndAdvancesOnce) {
  Start();
  Play("goto 30\nsettle");
  // Nine wins behind the player: the next one passes "Rookie".
  game.achievementManager->ProgressWithOutNotify(AchievementProgress::LevelCompleted(9));
  std::vector<UIViews> screens;
  auto changes = game.uiController->OnStateChanged().Attach([&](UIState* state) { screens.push_back(state->State()); });
  WinCurrentLevel();
  EXPECT_EQ(screens, (std::vector<UIViews>{UIViews::Finish, UIViews::Achievement, UIViews::Finish}));
  EXPECT_EQ(Screen(), UIViews::Finish);
  EXPECT_TRUE(AnimationShown());
  EXPECT_FALSE(game.finishView->IsLockedByAchievement());
  EXPECT_EQ(StandartLevel(), 31) << "the level was completed more than once";
  EXPECT_TRUE(game.achievementManager->PassedAchievements().empty());
}

TEST_F(FinishFlowTest, AWinPastRateUsAndAnAchievementAsksForARatingOnce) {
  Start();
  Play("goto 20\nsettle");
  game.achievementManager->ProgressWithOutNotify(AchievementProgress::LevelCompleted(9));
  std::vector<UIViews> screens;
  auto changes = game.uiController->OnStateChanged().Attach([&](UIState* state) { screens.push_back(state->State()); });
  WinCurrentLevel();
  ASSERT_EQ(Screen(), UIViews::Rate);
  Play("tap rate.close\nsettle\nwait 10\nsettle");
  EXPECT_EQ(screens, (std::vector<UIViews>{UIViews::Finish, UIViews::Rate, UIViews::Finish, UIViews::Achievement,
                                           UIViews::Finish}))
      << "rate-us shows at most once per win";
  EXPECT_EQ(Screen(), UIViews::Finish);
  EXPECT_TRUE(AnimationShown());
  EXPECT_EQ(StandartLevel(), 21);
  EXPECT_FALSE(game.finishView->IsLockedByRateUs());
  EXPECT_FALSE(game.finishView->IsLockedByAchievement());
}

// A level closed during its winning pour is stored won (the pour had not returned); loaded
// again it has no move left, so it must finish by itself.
TEST_F(FinishFlowTest, ALevelStoredDuringItsWinningPourFinishesWhenResumed) {
  Start();
  Play("goto 30\nsettle");
  const auto solution = Levels::Solve(Automation::DescribeLevel(*game.standartLevelsController->CurrentLevel()));
  ASSERT_EQ(solution.status, Levels::SolveStatus::Solved);
  for (std::size_t i = 0; i < solution.moves.size(); ++i) {
    const auto& move = solution.moves[i];
    Play("tap flask " + std::to_string(move.from) + "\ntap flask " + std::to_string(move.to));
    if (i + 1 < solution.moves.size()) Play("settle");
  }
  ASSERT_TRUE(game.standartLevelsController->CurrentLevel()->IsLevelFinished());
  Play("pause\nresume");
  ASSERT_FALSE(game.standartLevelsController->NotCompletedLevel().empty()) << "stored mid-pour";
  game.standartLevelsController->LoadCurrentLevel();
  Play("settle\nwait 1\nsettle");
  EXPECT_EQ(Screen(), UIViews::Finish);
  EXPECT_EQ(StandartLevel(), 31);
}

TEST_F(FinishFlowTest, NextLoadsTheNextLevelBeforeTheGameScreenAndOnlyOnceForADoubleTap) {
  Start();
  Play("goto 40\nsettle");
  WinCurrentLevel();
  ASSERT_EQ(Screen(), UIViews::Finish);
  EXPECT_EQ(game.finishView->levelText->text, "Level 40");
  int levelOnEntry = 0;
  auto entered = game.uiController->OnStateChanged().Attach([&](UIState* state) {
    if (state->State() == UIViews::Game) levelOnEntry = StandartLevel();
  });
  // The second tap lands while the screen fades out.
  Play("tap next\ntap next\nsettle");
  EXPECT_EQ(levelOnEntry, 41);
  EXPECT_EQ(StandartLevel(), 41);
  EXPECT_EQ(Screen(), UIViews::Game);
  EXPECT_EQ(game.standartGameTypeView->CurrentLevel(), game.standartLevelsController->CurrentLevel());
}

TEST_F(FinishFlowTest, EnterOrSpaceOnTheFinishScreenPressNext) {
  Start();
  Play("goto 40\nsettle");
  WinCurrentLevel();
  Play("key Space\nsettle");
  EXPECT_EQ(Screen(), UIViews::Game);
  EXPECT_EQ(StandartLevel(), 41);
}

TEST_F(FinishFlowTest, AKittyWinThatCompletesTheDayReturnsToTheStandartGame) {
  Start();
  auto& kitty = *game.kittyLevelsController;
  game.gameController->SetGameType(GameType::KittyQuest);
  Play("settle");
  for (int i = 0; i < 9; ++i) {
    kitty.CompleteCurrentLevel();
    kitty.LoadNextLevel();
  }
  Play("settle");
  WinKittyLevel();
  ASSERT_TRUE(game.kittyQuestController->IsTodayCompleted());
  EXPECT_EQ(Screen(), UIViews::KittyQuest);
  EXPECT_EQ(game.gameController->GetGameType(), GameType::Standart);
  EXPECT_TRUE(game.finishView->IsLockedByKittyFinished());

  // The Kitty screen hands back to the finish screen once its progress has played.
  game.uiController->ChangeState(UIViews::Finish);
  Play("settle");
  EXPECT_EQ(Screen(), UIViews::Game);
  EXPECT_FALSE(game.finishView->IsLockedByKittyFinished());
}

TEST_F(FinishFlowTest, AKittyWinMidDayShowsTheProgressAndComesStraightBack) {
  Start();
  game.gameController->SetGameType(GameType::KittyQuest);
  Play("settle");
  WinKittyLevel();
  EXPECT_FALSE(game.kittyQuestController->IsTodayCompleted());
  EXPECT_EQ(Screen(), UIViews::KittyQuest);
  EXPECT_EQ(game.gameController->GetGameType(), GameType::KittyQuest);
  EXPECT_TRUE(game.finishView->IsLockedByKittyFilling());
  game.uiController->ChangeState(UIViews::Finish);
  Play("settle");
  EXPECT_EQ(Screen(), UIViews::Game);
  EXPECT_FALSE(game.finishView->IsLockedByKittyFilling());
}

// The confetti flies behind the card under the title, so the level's name is never covered:
// from the moment the screen has faded in until the last piece has fallen, the pixels of the
// name's rectangle stay exactly as they were, while confetti is in the air all along.
TEST_F(FinishFlowTest, TheConfettiStaysOffTheLevelNameOverTheWholeAnimation) {
  Start();
  Play("goto 40\nsettle\nsolve");
  FinishDefaultAnim& anim = *game.finishView->defaultAnim.Get();
  const auto fadedIn = [&] {
    return Screen() == UIViews::Finish && anim.canvasGroup->alpha >= 1 && game.finishView->canvasGroup->alpha >= 1;
  };
  for (int frame = 0; frame < 120 && !fadedIn(); ++frame) runner->RunFrames(1);
  ASSERT_TRUE(fadedIn());
  const auto emitters = anim.particle->GetComponentsInChildren<Engine::ParticleEmitter>();
  ASSERT_FALSE(emitters.empty());
  const auto inTheAir = [&] {
    std::size_t alive = 0;
    for (const auto* emitter : emitters) alive += emitter->AliveCount();
    return alive;
  };

  // The name's rectangle in window pixels.
  const Engine::Rect name = game.finishView->levelText->GetNode()->Rect().WorldRect();
  const auto scaler = Engine::CanvasScaler::Fit(platform->Width(), platform->Height());
  const Engine::Point topLeft = scaler.ToScreen(Engine::Vec2{name.x, name.y + name.height});
  const Engine::Point bottomRight = scaler.ToScreen(Engine::Vec2{name.x + name.width, name.y});
  platform->drawEveryFrame = true;
  const auto capture = [&] {
    platform->Render(scene);
    std::vector<Engine::Color> pixels;
    for (int y = static_cast<int>(topLeft.y); y < static_cast<int>(bottomRight.y); ++y)
      for (int x = static_cast<int>(topLeft.x); x < static_cast<int>(bottomRight.x); ++x)
        pixels.push_back(platform->PixelAt(x, y));
    return pixels;
  };
  const std::vector<Engine::Color> still = capture();
  ASSERT_GT(still.size(), 500u);
  // The name itself is there: dark ink on the white card.
  EXPECT_TRUE(std::any_of(still.begin(), still.end(), [](const Engine::Color& c) { return c.r < 0.5f && c.a > 0.9f; }));
  EXPECT_TRUE(
      std::any_of(still.begin(), still.end(), [](const Engine::Color& c) { return c.r > 0.95f && c.g > 0.95f; }));
  int framesWithConfetti = 0;
  for (int frame = 0; frame < 240 && inTheAir() > 0; ++frame) {
    runner->RunFrames(1);
    ++framesWithConfetti;
    const std::vector<Engine::Color> now = capture();
    std::size_t changed = 0;
    for (std::size_t i = 0; i < still.size(); ++i) changed += !(now[i] == still[i]);
    ASSERT_EQ(changed, 0u) << "confetti over the level's name at frame " << frame;
  }
  EXPECT_GT(framesWithConfetti, 60) << "the confetti was in the air for a second at least";
  EXPECT_EQ(game.finishView->levelText->text, "Level 40");
}

// The result card fades in with the finish screen on every win, the first one too: from the
// frame the screen is entered, a point of the card's plate starts as what lies beneath and
// brightens over the fade until it is the plate's white.
TEST_F(FinishFlowTest, TheResultCardFadesInOnTheFirstWinAsOnLaterOnes) {
  Start();
  Play("settle");
  // A point on the card's plate, inside its left edge and clear of the columns.
  Engine::Node& card = *game.finishView->levelText->GetNode()->Parent();
  const Engine::Rect plate = card.Rect().WorldRect();
  const auto scaler = Engine::CanvasScaler::Fit(platform->Width(), platform->Height());
  const Engine::Point point = scaler.ToScreen(Engine::Vec2{plate.x + 20, plate.y + plate.height / 2});
  const auto brightness = [&] {
    platform->Render(scene);
    const Engine::Color c = platform->PixelAt(static_cast<int>(point.x), static_cast<int>(point.y));
    return (c.r + c.g + c.b) / 3;
  };
  platform->drawEveryFrame = true;
  for (int win = 1; win <= 2; ++win) {
    SCOPED_TRACE("win " + std::to_string(win));
    Play("solve");
    for (int frame = 0; frame < 600 && Screen() != UIViews::Finish; ++frame) runner->RunFrames(1);
    ASSERT_EQ(Screen(), UIViews::Finish);
    std::vector<float> seen{brightness()};
    for (int frame = 0; frame < 30; ++frame) {
      runner->RunFrames(1);
      seen.push_back(brightness());
    }
    EXPECT_LT(seen.front(), 0.6f) << "the card was there at full strength on the screen's first frame";
    EXPECT_GT(seen.back(), 0.97f) << "the card never arrived";
    const auto between = std::count_if(seen.begin(), seen.end(), [](float b) { return b > 0.65f && b < 0.95f; });
    EXPECT_GE(between, 2) << "the card did not fade in";
    Play("tap next\nsettle");
    if (Ads::IsAdsWillDisplayed()) Play("tap ad.close\nsettle");
  }
}

}  // namespace
}  // namespace Lumivar::TestGame
