// Helpers for the puzzle tests: a seeded random source, compact flask descriptions and a
// readable dump of flask contents.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "puzzle/flask.h"
#include "puzzle/flask_data.h"
#include "puzzle/random_source.h"

namespace PuzzleTest {

// splitmix64: small, fast and the same on every platform.
class SeededRandom : public Lumivar::IRandomSource {
 public:
  explicit SeededRandom(std::uint64_t seed) : state_(seed) {}

  int Range(int minInclusive, int maxExclusive) override {
    if (maxExclusive <= minInclusive) return minInclusive;
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(Next() % span));
  }
  float Value() override { return static_cast<float>(Next() >> 40) / static_cast<float>(1 << 24); }

 private:
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  std::uint64_t state_;
};

// Segments top first, as (colorId, size) pairs.
using Runs = std::vector<std::pair<int, int>>;

inline Lumivar::FlaskData Data(const Runs& runs, int capacity = 4) {
  Lumivar::FlaskData data;
  data.maxSegmentsCount = capacity;
  for (const auto& [colour, size] : runs) {
    data.segments.push_back(std::make_shared<Lumivar::FlaskSegment>(colour, size));
  }
  return data;
}

inline std::vector<Lumivar::FlaskData> Level(std::initializer_list<Runs> flasks, int capacity = 4) {
  std::vector<Lumivar::FlaskData> level;
  for (const auto& runs : flasks) level.push_back(Data(runs, capacity));
  return level;
}

// "2x1 5x3" for colour 2 size 1 over colour 5 size 3; "-" when empty.
inline std::string Dump(const std::vector<Lumivar::FlaskSegmentPtr>& segments) {
  if (segments.empty()) return "-";
  std::string text;
  for (const auto& segment : segments) {
    if (!text.empty()) text += ' ';
    text += std::to_string(segment->colorId) + "x" + std::to_string(segment->size);
  }
  return text;
}

inline std::string Dump(const Lumivar::Flask& flask) { return Dump(flask.Segments()); }

// Every flask, separated by " | ".
inline std::string Dump(const std::vector<Lumivar::FlaskPtr>& flasks) {
  std::string text;
  for (const auto& flask : flasks) {
    if (!text.empty()) text += " | ";
    text += Dump(*flask);
  }
  return text;
}

}  // namespace PuzzleTest
