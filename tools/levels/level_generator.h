// Level constructions for the level tool, each driven by its own seeded generator so that a seed
// always rebuilds the same levels on every machine (no standard-library distributions involved).
#pragma once

#include <cstdint>
#include <vector>

#include "tools/levels/level_description.h"

namespace Lumivar::Levels {

// xoshiro256** seeded through splitmix64.
class LevelRandom {
 public:
  explicit LevelRandom(std::uint64_t seed);
  std::uint64_t Next();
  // Uniform in [0, bound); bound must be positive.
  std::uint32_t NextBelow(std::uint32_t bound);

 private:
  std::uint64_t state_[4];
};

// The game's own generator: F − 2 flasks each filled with S units of one colour (colours taken in
// the order 1, 2, …, K − 1, 0, 1, …), the pool shuffled by random keys, dealt into runs of at most
// S div 2 + 1 units with neighbouring runs of different colours, and two empty flasks at the end.
// Colour ids are 0..K − 1. Where the redraw of a run's colour is undefined (the pool is shorter than
// K, or its first K units all repeat the colour), another colour is drawn from the whole pool, and
// when the pool holds nothing else the run simply grows.
LevelDescription LoadWithGeneration(int flasksCount, int maxSegmentsCount, int availableColorsCount,
                                    LevelRandom& random);

// A random deal: `colors` colours of `capacity` units each, shuffled unit by unit into `colors` full
// flasks (adjacent equal units form one run), followed by `emptyFlasks` empty flasks.
LevelDescription DealLevel(int colors, int emptyFlasks, int capacity, LevelRandom& random);

// Replaces colour id k by palette[k].
void MapColors(LevelDescription& level, const std::vector<int>& palette);

}  // namespace Lumivar::Levels
