/*
 * Builds boards in two ways over colour ids counted from 0, which MapColors can afterwards replace
 * with palette ids. LoadWithGeneration shapes the runs while it deals from a shuffled pool;
 * DealLevel shuffles single units and lets equal neighbours merge. Both draw from the LevelRandom
 * they are handed, so the number and order of draws are part of the result: adding or moving one
 * changes what the same seed builds.
 */
#include "tools/levels/level_generator.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace Lumivar::Levels {
namespace {

// Advances x through the reference, so repeated calls on one variable give a sequence.
std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// k must lie in 1 to 63, since shifting a 64-bit value by 64 is undefined.
std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

// The colour must be in the pool, because erasing end() is undefined; LoadWithGeneration passes
// colours it has just found there.
void EraseFirst(std::vector<int>& pool, int color) { pool.erase(std::find(pool.begin(), pool.end(), color)); }

// The redraw when the next unit would repeat the colour of the run being closed.
int RedrawColor(const std::vector<int>& pool, int closedColor, int colorsCount, LevelRandom& random) {
  const auto window = static_cast<std::size_t>(colorsCount);
  // Without another colour among the first colorsCount units, the loop below could never end.
  if (pool.size() >= window &&
      std::any_of(pool.begin(), pool.begin() + colorsCount, [&](int color) { return color != closedColor; })) {
    int color = closedColor;
    while (color == closedColor) color = pool[random.NextBelow(static_cast<std::uint32_t>(colorsCount))];
    return color;
  }
  std::vector<int> others;
  std::copy_if(pool.begin(), pool.end(), std::back_inserter(others), [&](int color) { return color != closedColor; });
  // Handing the closed colour back tells the caller to let the run grow.
  if (others.empty()) return closedColor;
  return others[random.NextBelow(static_cast<std::uint32_t>(others.size()))];
}

}  // namespace

LevelRandom::LevelRandom(std::uint64_t seed) {
  // SplitMix moves the constructor's own copy of seed on, so the four words come from four
  // different steps.
  for (std::uint64_t& word : state_) word = SplitMix(seed);
}

std::uint64_t LevelRandom::Next() {
  const std::uint64_t result = Rotl(state_[1] * 5, 7) * 9;
  // Taken now because state_[1] changes below.
  const std::uint64_t t = state_[1] << 17;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = Rotl(state_[3], 45);
  return result;
}

std::uint32_t LevelRandom::NextBelow(std::uint32_t bound) {
  if (bound == 0) throw std::invalid_argument("NextBelow needs a positive bound");
  // Rejection keeps the draw uniform.
  const std::uint64_t limit = UINT64_MAX - UINT64_MAX % bound;
  // For bound 10 the largest 64-bit value leaves remainder 5, so the top six values are drawn
  // again and the remaining ones split evenly over the ten results.
  std::uint64_t value = Next();
  while (value >= limit) value = Next();
  return static_cast<std::uint32_t>(value % bound);
}

LevelDescription LoadWithGeneration(int flasksCount, int maxSegmentsCount, int availableColorsCount,
                                    LevelRandom& random) {
  if (flasksCount < 2 || maxSegmentsCount < 1 || availableColorsCount < 1) {
    throw std::invalid_argument("generation needs at least 2 flasks, capacity 1 and one colour");
  }
  const int filled = flasksCount - 2;
  std::vector<int> pool;
  int counter = 0;
  for (int flask = 0; flask < filled; ++flask) {
    counter = counter + 1 < availableColorsCount ? counter + 1 : 0;
    pool.insert(pool.end(), static_cast<std::size_t>(maxSegmentsCount), counter);
  }

  std::vector<std::pair<std::uint64_t, int>> keyed;
  for (int color : pool) keyed.emplace_back(random.Next(), color);
  // A stable sort keeps units with equal keys in pool order, so the result does not depend on the
  // library's sorting algorithm.
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t index = 0; index < pool.size(); ++index) pool[index] = keyed[index].second;

  LevelDescription level;
  for (int flask = 0; flask < filled; ++flask) {
    FlaskDescription description;
    description.maxSegmentsCount = maxSegmentsCount;
    SegmentDescription open{pool.front(), 1};
    EraseFirst(pool, open.colorId);
    for (int unit = 1; unit < maxSegmentsCount; ++unit) {
      int color = pool.front();
      // With capacity 4 a run grows at sizes 1 and 2 and so reaches 3; at 3 the test fails and
      // another colour is sought.
      if (color == open.colorId && open.size <= maxSegmentsCount / 2) {
        ++open.size;
      } else {
        if (availableColorsCount > 1 && color == open.colorId) {
          color = RedrawColor(pool, open.colorId, availableColorsCount, random);
        }
        if (availableColorsCount > 1 && color == open.colorId) {
          ++open.size;
        } else {
          description.segments.push_back(open);
          open = {color, 1};
        }
      }
      // Each unit dealt leaves the pool, which began with filled * maxSegmentsCount units, so
      // pool.front() above always has one to read.
      EraseFirst(pool, color);
    }
    description.segments.push_back(open);
    level.push_back(std::move(description));
  }
  level.push_back({{}, maxSegmentsCount});
  level.push_back({{}, maxSegmentsCount});
  return level;
}

LevelDescription DealLevel(int colors, int emptyFlasks, int capacity, LevelRandom& random) {
  if (colors < 1 || emptyFlasks < 0 || capacity < 1) throw std::invalid_argument("a deal needs colours and a capacity");
  std::vector<int> units;
  for (int color = 0; color < colors; ++color) units.insert(units.end(), static_cast<std::size_t>(capacity), color);
  // The argument check guarantees at least one unit, so size() - 1 cannot wrap. Drawing below
  // index + 1 lets a unit stay in place, which an even shuffle needs.
  for (std::size_t index = units.size() - 1; index > 0; --index) {
    std::swap(units[index], units[random.NextBelow(static_cast<std::uint32_t>(index + 1))]);
  }
  LevelDescription level;
  for (int flask = 0; flask < colors; ++flask) {
    FlaskDescription description;
    description.maxSegmentsCount = capacity;
    for (int unit = 0; unit < capacity; ++unit) {
      // With capacity 4, flask 2 takes units 8 to 11.
      const int color = units[static_cast<std::size_t>(flask * capacity + unit)];
      if (!description.segments.empty() && description.segments.back().colorId == color) {
        ++description.segments.back().size;
      } else {
        description.segments.push_back({color, 1});
      }
    }
    level.push_back(std::move(description));
  }
  for (int flask = 0; flask < emptyFlasks; ++flask) level.push_back({{}, capacity});
  return level;
}

// at() throws std::out_of_range for an id the palette does not cover. The palette entries must
// differ, or two colours would become one.
void MapColors(LevelDescription& level, const std::vector<int>& palette) {
  for (FlaskDescription& flask : level) {
    for (SegmentDescription& segment : flask.segments)
      segment.colorId = palette.at(static_cast<std::size_t>(segment.colorId));
  }
}

}  // namespace Lumivar::Levels
