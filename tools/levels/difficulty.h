// How hard a level plays, measured with the solver: the length of its solution, how many choices each
// position on that solution offers, how much the search had to look at and how often it hit a
// position with nothing new to do, plus the size of the board. `score` folds these into one number
// by which the level tool orders the shipped levels; tests use it to check the difficulty ramp.
#pragma once

#include <cstddef>

#include "tools/levels/level_description.h"
#include "tools/levels/solver.h"

namespace Lumivar::Levels {

struct DifficultyMetrics {
  SolveStatus status = SolveStatus::GaveUp;
  int solutionLength = 0;
  double averageBranching = 0.0;  // distinct pours per position along the solution
  std::size_t statesVisited = 0;
  std::size_t deadEnds = 0;
  int flaskCount = 0;
  int colorCount = 0;
  double score = 0.0;  // 0 unless solved
};

// The budget every shipped level is measured (and must be solved) with.
inline constexpr std::size_t DIFFICULTY_STATE_BUDGET = 20000;

DifficultyMetrics MeasureDifficulty(const LevelDescription& level, std::size_t stateBudget = DIFFICULTY_STATE_BUDGET);

}  // namespace Lumivar::Levels
