// ShortestWin: the first pour of a shortest winning line from a position, for hints that point
// at the right move. It searches breadth first over copies of the flasks (the position given is
// never touched) under the pour rule and the win test of the level, so it agrees with play by
// construction; a state budget bounds the cost on big boards, where it may give up.
//
// Contract:
// - Pours are board indexes into the list given. Ties go to the lowest giver, then the lowest
//   receiver, so the answer is the same on every run.
// - With `from`, only lines that start by pouring that flask count (a flask already lifted).
// - No answer when the position is won already, no line wins within the budget, or `from` is
//   outside the list.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "puzzle/flask.h"

namespace Lumivar::ShortestWin {

struct Pour {
  int from = 0;
  int to = 0;
  bool operator==(const Pour&) const = default;
};

inline constexpr std::size_t DEFAULT_STATE_BUDGET = 20000;

std::optional<Pour> FirstPour(const std::vector<FlaskPtr>& flasks, std::optional<int> from = std::nullopt,
                              std::size_t stateBudget = DEFAULT_STATE_BUDGET);

}  // namespace Lumivar::ShortestWin
