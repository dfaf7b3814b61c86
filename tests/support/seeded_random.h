// Makes every random draw of a test repeatable: seeds the global generator and replaces the
// seed source of fresh generators; restores the time-based source afterwards.
#pragma once

#include <cstdint>

#include "engine/core/random.h"

namespace TestSupport {

class SeededRandom {
 public:
  explicit SeededRandom(int globalSeed = 77, std::uint64_t firstFreshSeed = 11) {
    Engine::Random::InitState(globalSeed);
    Engine::Random::SetSeedSource([seed = firstFreshSeed]() mutable { return seed++; });
  }
  ~SeededRandom() { Engine::Random::SetSeedSource({}); }
  SeededRandom(const SeededRandom&) = delete;
  SeededRandom& operator=(const SeededRandom&) = delete;
};

}  // namespace TestSupport
