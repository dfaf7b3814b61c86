#include "puzzle/shortest_win.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/puzzle/puzzle_test_support.h"

namespace Lumivar {
namespace {

using PuzzleTest::Runs;
using ShortestWin::Pour;

std::vector<FlaskPtr> Position(std::initializer_list<Runs> flasks) {
  std::vector<FlaskPtr> position;
  for (const auto& data : PuzzleTest::Level(flasks)) position.push_back(std::make_shared<Flask>(0, data));
  return position;
}

struct Case {
  const char* name;
  std::vector<FlaskPtr> flasks;
  std::optional<int> from;
  std::optional<Pour> expected;
  friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

class ShortestWinTest : public ::testing::TestWithParam<Case> {};

TEST_P(ShortestWinTest, FindsTheFirstPourOfAShortestWinAndLeavesThePositionAlone) {
  const Case& c = GetParam();
  const std::string before = PuzzleTest::Dump(c.flasks);
  const auto pour = ShortestWin::FirstPour(c.flasks, c.from);
  ASSERT_EQ(pour.has_value(), c.expected.has_value());
  if (pour) {
    EXPECT_EQ(pour->from, c.expected->from);
    EXPECT_EQ(pour->to, c.expected->to);
  }
  EXPECT_EQ(PuzzleTest::Dump(c.flasks), before);
}

// The first lesson: two one-unit runs of one colour over a two-unit run; each pour moves one.
INSTANTIATE_TEST_SUITE_P(
    Positions, ShortestWinTest,
    ::testing::Values(
        Case{"LessonStart", Position({{{1, 1}, {1, 1}}, {{1, 2}}}), std::nullopt, Pour{0, 1}},
        // After one pour the other flask is the giver again, not the one that just received.
        Case{"LessonAfterOnePour", Position({{{1, 1}}, {{1, 3}}}), std::nullopt, Pour{0, 1}},
        // Lifted the other flask: the only pour it has.
        Case{"LessonLiftedSecond", Position({{{1, 1}, {1, 1}}, {{1, 2}}}), 1, Pour{1, 0}},
        // Three moves either way; the lower giver wins the tie.
        Case{"SwapThroughTheEmpty", Position({{{2, 1}, {3, 3}}, {{3, 1}, {2, 3}}, {}}), std::nullopt, Pour{0, 2}},
        // Lifted the third: parking its run in the empty flask (the lower receiver) costs a pour
        // more than putting it on its colour.
        Case{"LiftedGiverGoesWhereItWins", Position({{}, {{2, 2}}, {{2, 2}, {3, 2}}, {{3, 2}}}), 2, Pour{2, 1}},
        Case{"WonAlready", Position({{{4, 4}}, {}}), std::nullopt, std::nullopt},
        Case{"NothingPours", Position({{{2, 1}, {3, 3}}, {{3, 1}, {2, 3}}}), std::nullopt, std::nullopt},
        Case{"LiftedOutsideTheBoard", Position({{{1, 1}}, {{1, 3}}}), 2, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShortestWinBudget, GivesUpWhenTheBudgetIsSpent) {
  const auto flasks = Position({{{2, 1}, {3, 3}}, {{3, 1}, {2, 3}}, {}});
  EXPECT_FALSE(ShortestWin::FirstPour(flasks, std::nullopt, 1).has_value());
  EXPECT_TRUE(ShortestWin::FirstPour(flasks, std::nullopt, 100).has_value());
}

}  // namespace
}  // namespace Lumivar
