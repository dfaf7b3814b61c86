// The game screen's keyboard shortcuts are taps on their controls: they meet the same rules a
// tap meets (a flask in flight, a completed flask) and what covers the board takes them. The
// back key (Escape, or a phone's back button) closes what lies over the game.
#include <gtest/gtest.h>

#include <string>

#include "achievements/screens/ui_profile_view.h"
#include "flow/debug_view.h"
#include "flow/standart_levels_controller.h"
#include "flow/ui_controller.h"
#include "kitty/screens/ui_kitty_quest_view.h"
#include "presentation/ui_game_view.h"
#include "tests/app/game_fixture.h"

namespace Lumivar::TestGame {
namespace {

// Level 3 (the first authored one): the first flask holds two runs of one colour on top, so
// pouring it into the empty second flask is a legal move twice over.
constexpr const char* TWO_RUNS_LEVEL =
    R"([{"segments":[{"colorId":1,"size":1},{"colorId":1,"size":1},{"colorId":2,"size":2}],"maxSegmentsCount":4},)"
    R"({"segments":[],"maxSegmentsCount":4},{"segments":[{"colorId":2,"size":2}],"maxSegmentsCount":4},)"
    R"({"segments":[{"colorId":1,"size":2}],"maxSegmentsCount":4}])";

class GameKeys : public GameFixture {
 protected:
  void StartOnTwoRuns() {
    content = LoadGameContent(LUMIVAR_ASSETS_DIR);
    content.standartLevels = std::make_shared<DefaultLevelProvider>(TWO_RUNS_LEVEL);
    Start();
    Play("goto 3\nsettle");
  }
  const LevelPtr& Level() { return game.standartLevelsController->CurrentLevel(); }
  int History() { return Level()->HistoryCount(); }
};

TEST_F(GameKeys, KeysPressedAgainDuringAPourLeaveOnlyThatPourInFlight) {
  StartOnTwoRuns();
  Play("key 1\nkey 2\nwait 0.2\nkey 1\nkey 2");
  const auto* board = game.gameView->CurrentGameTypeView();
  EXPECT_EQ(board->AnimationFlasksCount(), 1) << "the pouring flask and its receiver cannot be lifted";
  Play("settle");
  EXPECT_EQ(board->AnimationFlasksCount(), 0);
  EXPECT_EQ(History(), 1);
}

TEST_F(GameKeys, TheDebugPanelTakesTheGameKeysWhileItIsOpen) {
  if (!DebugView::ACCESS_ENABLED) GTEST_SKIP() << "no debug panel in this build";
  StartOnTwoRuns();
  Play("key 1\nkey 2\nsettle");
  ASSERT_EQ(History(), 1);
  const auto flasks = Level()->GetSaveData().Flasks.size();
  Play("key F12\nsettle");
  ASSERT_TRUE(game.debugView->IsShown());
  Play("key R\nkey U\nkey E\nkey 1\nsettle");
  EXPECT_EQ(History(), 1) << "no restart, no undo behind the panel";
  EXPECT_EQ(Level()->GetSaveData().Flasks.size(), flasks) << "no extra flask";
  EXPECT_EQ(game.gameView->CurrentGameTypeView()->SelectedFlask(), nullptr);
  Play("key F12\nsettle\nkey U\nsettle");
  EXPECT_FALSE(game.debugView->IsShown());
  EXPECT_EQ(History(), 0) << "with the panel closed the keys act again";
}

// A phone's back button closes what Escape closes: the profile, rate-us, a Kitty pop-up.
struct BackCase {
  const char* key;
  const char* what;
};
class BackButton : public GameFixture, public ::testing::WithParamInterface<BackCase> {
 protected:
  bool Open(const std::string& what) {
    if (what == "profile") {
      Play("tap menu\nsettle");
      return game.profileView->IsShown();
    }
    if (what == "rate") {
      game.uiController->ChangeState(UIViews::Rate);
      Play("settle");
      return Screen() == UIViews::Rate;
    }
    Play("goto 12\nsettle");
    game.uiController->ChangeState(UIViews::KittyQuest);
    Play("wait 0.5");
    return game.kittyQuestView->CurrentPopUp() != nullptr;
  }
  bool StillOpen(const std::string& what) {
    if (what == "profile") return game.profileView->IsShown();
    if (what == "rate") return Screen() == UIViews::Rate;
    return game.kittyQuestView->CurrentPopUp() != nullptr;
  }
};

TEST_P(BackButton, ClosesWhatEscapeCloses) {
  const BackCase& c = GetParam();
  Start();
  ASSERT_TRUE(Open(c.what));
  Play(std::string("key ") + c.key + "\nwait 0.5\nsettle");
  EXPECT_FALSE(StillOpen(c.what));
}

INSTANTIATE_TEST_SUITE_P(Cases, BackButton,
                         ::testing::Values(BackCase{"Escape", "profile"}, BackCase{"Back", "profile"},
                                           BackCase{"Escape", "rate"}, BackCase{"Back", "rate"},
                                           BackCase{"Escape", "kitty"}, BackCase{"Back", "kitty"}),
                         [](const auto& info) { return std::string(info.param.key) + "_" + info.param.what; });

}  // namespace
}  // namespace Lumivar::TestGame
