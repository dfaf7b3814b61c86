// Solver for the game's pour rule over a level description. It either returns a winning sequence of
// moves (flask indexes in board order, the extra flask being the last index once added), proves that
// no sequence wins, or gives up when its state budget is spent. States are compared with flask order
// ignored; moves that cannot lead anywhere new are skipped. The search is a weighted best-first
// search on "segments still to merge", so solutions are short without being guaranteed shortest.
#pragma once

#include <cstddef>
#include <vector>

#include "tools/levels/level_description.h"

namespace Lumivar::Levels {

struct Move {
  int from = 0;
  int to = 0;
  // The one-time extra empty flask; it takes the first flask's capacity and the next board index.
  static constexpr Move AddExtraFlask() { return {-1, -1}; }
  constexpr bool IsAddExtraFlask() const { return from < 0; }
  bool operator==(const Move&) const = default;
};

enum class SolveStatus { Solved, Unsolvable, GaveUp };

const char* ToString(SolveStatus status);

struct SolveOptions {
  std::size_t stateBudget = 200000;  // distinct states per search before giving up
  bool allowExtraFlask = false;      // try the extra flask when the level cannot be won without it
};

struct SolveResult {
  SolveStatus status = SolveStatus::GaveUp;
  std::vector<Move> moves;  // only when Solved; starts with AddExtraFlask when it was needed
  bool usesExtraFlask = false;
  std::size_t statesVisited = 0;  // distinct states seen, over every search made
  std::size_t statesExpanded = 0;
  std::size_t deadEnds = 0;  // expanded states that offered no new state
};

// Throws std::invalid_argument for a description it cannot represent (negative or over-255 sizes or
// capacities, more than 255 flasks or colours).
SolveResult Solve(const LevelDescription& level, const SolveOptions& options = {});

// The game's rule applied to a description, written plainly so that solutions can be checked by a
// second implementation. TryPour returns false (and changes nothing) for a refused pour.
bool TryPour(LevelDescription& level, int from, int to);
// Every flask empty, or holding exactly one segment that fills it.
bool IsLevelWon(const LevelDescription& level);
// Replays moves (AddExtraFlask included); false as soon as one of them is refused.
bool ReplayMoves(LevelDescription& level, const std::vector<Move>& moves);

// Legal pours from this position that lead to distinct states (flask order ignored).
std::size_t CountDistinctMoves(const LevelDescription& level);

}  // namespace Lumivar::Levels
