/*
 * Solves a level once, then walks its solution to average the number of distinct pours on offer.
 * The logarithms in the score damp the search figures: 1023 visited states add 1.5 * 10 = 15
 * points, and doubling them adds only about 1.5 more.
 */
#include "tools/levels/difficulty.h"

#include <cmath>
#include <set>

namespace Lumivar::Levels {

DifficultyMetrics MeasureDifficulty(const LevelDescription& level, std::size_t stateBudget) {
  DifficultyMetrics metrics;
  metrics.flaskCount = static_cast<int>(level.size());
  std::set<int> colors;
  for (const FlaskDescription& flask : level) {
    for (const SegmentDescription& segment : flask.segments) colors.insert(segment.colorId);
  }
  metrics.colorCount = static_cast<int>(colors.size());

  SolveOptions options;
  options.stateBudget = stateBudget;
  const SolveResult result = Solve(level, options);
  metrics.status = result.status;
  metrics.statesVisited = result.statesVisited;
  metrics.deadEnds = result.deadEnds;
  // Without a solution the size and search figures are still returned, but the score stays 0.
  if (result.status != SolveStatus::Solved) return metrics;

  metrics.solutionLength = static_cast<int>(result.moves.size());
  LevelDescription position = level;
  std::size_t choices = 0;
  for (const Move& move : result.moves) {
    // Counted before the pour, so the starting position is included and the final, won one is not.
    choices += CountDistinctMoves(position);
    TryPour(position, move.from, move.to);
  }
  // A level that is already won has no moves; skipping the division leaves its average at 0.
  if (!result.moves.empty())
    metrics.averageBranching = static_cast<double>(choices) / static_cast<double>(result.moves.size());

  // Board size carries the ramp; the search figures separate levels of one size.
  metrics.score = 3.0 * metrics.colorCount + 1.0 * metrics.flaskCount + 1.0 * metrics.solutionLength +
                  0.5 * metrics.averageBranching + 1.5 * std::log2(1.0 + static_cast<double>(metrics.statesVisited)) +
                  0.5 * std::log2(1.0 + static_cast<double>(metrics.deadEnds));
  return metrics;
}

}  // namespace Lumivar::Levels
