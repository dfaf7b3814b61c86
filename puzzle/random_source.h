// IRandomSource: the randomness the level generator draws from. Callers adapt the engine's
// generator (or a seeded one in tests); the puzzle model never reads a clock or a global.
#pragma once

namespace Lumivar {

class IRandomSource {
 public:
  virtual ~IRandomSource() = default;
  // A whole number in [minInclusive, maxExclusive); minInclusive when the range is empty.
  virtual int Range(int minInclusive, int maxExclusive) = 0;
  // A number in [0, 1].
  virtual float Value() = 0;
};

}  // namespace Lumivar
