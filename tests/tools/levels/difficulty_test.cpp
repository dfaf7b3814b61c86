/*
 * Checks the difficulty measurement on hand-written boards, where the outcome can be worked out,
 * and on dealt boards, where only comparisons are made. Flasks list their segments from the top
 * down.
 */
#include "tools/levels/difficulty.h"

#include <gtest/gtest.h>

#include "tools/levels/level_generator.h"

namespace Lumivar::Levels {
namespace {

TEST(Difficulty, DescribesTheSolutionOfASmallLevel) {
  // Three pours win: the top 0s of the first flask go to the empty one, the 1s of the second onto
  // the first, and the remaining 0s onto the others.
  const LevelDescription level = {{{{0, 2}, {1, 2}}, 4}, {{{1, 2}, {0, 2}}, 4}, {{}, 4}};
  const DifficultyMetrics metrics = MeasureDifficulty(level);
  EXPECT_EQ(metrics.status, SolveStatus::Solved);
  EXPECT_EQ(metrics.flaskCount, 3);
  EXPECT_EQ(metrics.colorCount, 2);
  EXPECT_EQ(metrics.solutionLength, 3);
  EXPECT_GE(metrics.averageBranching, 1.0);
  EXPECT_GT(metrics.score, 0.0);
}

TEST(Difficulty, CountsOnlyPoursThatLeadToDistinctStates) {
  // Two identical sources and two empty targets offer a single distinct pour.
  EXPECT_EQ(CountDistinctMoves({{{{0, 1}, {1, 3}}, 4}, {{{0, 1}, {1, 3}}, 4}, {{}, 4}, {{}, 4}}), 1u);
  // Moving a full single-colour flask into an empty one only swaps their roles, so it doesn't
  // count.
  EXPECT_EQ(CountDistinctMoves({{{{0, 4}}, 4}, {{}, 4}}), 0u);
}

TEST(Difficulty, GivesNoScoreToALevelThatCannotBeWon) {
  // Both flasks are full and none is empty, so no pour is possible.
  const DifficultyMetrics metrics = MeasureDifficulty({{{{0, 2}, {1, 2}}, 4}, {{{1, 2}, {0, 2}}, 4}});
  EXPECT_EQ(metrics.status, SolveStatus::Unsolvable);
  EXPECT_EQ(metrics.score, 0.0);
}

TEST(Difficulty, BiggerBoardsScoreHigher) {
  LevelRandom random(21);
  for (int round = 0; round < 5; ++round) {
    const DifficultyMetrics small = MeasureDifficulty(DealLevel(3, 2, 4, random));
    const DifficultyMetrics big = MeasureDifficulty(DealLevel(12, 2, 4, random));
    ASSERT_EQ(small.status, SolveStatus::Solved);
    ASSERT_EQ(big.status, SolveStatus::Solved);
    EXPECT_GT(big.score, small.score);
    EXPECT_GT(big.solutionLength, small.solutionLength);
  }
}

}  // namespace
}  // namespace Lumivar::Levels
