// List helpers of the level sequences.
#pragma once

#include <vector>

#include "engine/core/random.h"

namespace Lumivar::ListUtils {

// Pair shuffle: adjacent pairs (0,1), (2,3), … move together and keep their inner order; the
// last pair never moves. Uses a fresh generator from the engine's seed source (time-seeded
// in the game), never the global one, so it does not disturb seeded level choices.
template <class E>
std::vector<E> SortingPairs(const std::vector<E>& list) {
  std::vector<E> result = list;
  const int count = static_cast<int>(result.size());
  const int pairs = (count - 2) / 2;
  if (pairs <= 0) return result;
  auto random = Engine::Random::CreateFresh();
  for (int i = 0; i < 2 * count; ++i) {
    const int p = random.Range(0, pairs);
    const int q = random.Range(0, pairs);
    std::swap(result[2 * p], result[2 * q]);
    std::swap(result[2 * p + 1], result[2 * q + 1]);
  }
  return result;
}

}  // namespace Lumivar::ListUtils
