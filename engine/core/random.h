// Random numbers. One global, seedable generator (seeding makes every later draw repeatable,
// on every platform: the generator and the range mapping are ours, not the standard
// library's implementation-defined distributions), and fresh generators seeded from the
// seed source, which tests replace to make "time-seeded" draws repeatable too.
#pragma once

#include <cstdint>
#include <functional>

namespace Engine {

// PCG32 (O'Neill), XSH-RR output.
class RandomGenerator {
 public:
  explicit RandomGenerator(std::uint64_t seed = 0x853c49e6748fea9bULL);
  void Seed(std::uint64_t seed);
  std::uint32_t NextU32();
  // Uniform integer in [minInclusive, maxExclusive); returns minInclusive for an empty range.
  int Range(int minInclusive, int maxExclusive);
  // Uniform float in [minInclusive, maxInclusive].
  float Range(float minInclusive, float maxInclusive);
  // Uniform in [0, 1].
  float Value();

 private:
  std::uint64_t state_ = 0;
  std::uint64_t inc_ = 0;
};

namespace Random {

RandomGenerator& Global();
// Seeds the global generator.
void InitState(int seed);
int Range(int minInclusive, int maxExclusive);
float Value();

// A new generator seeded from the seed source (the time, unless replaced).
RandomGenerator CreateFresh();
// Replaces the seed source; an empty function restores the time-based one.
void SetSeedSource(std::function<std::uint64_t()> source);

}  // namespace Random
}  // namespace Engine
