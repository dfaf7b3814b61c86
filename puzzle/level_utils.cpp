#include "puzzle/level_utils.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <utility>

namespace Lumivar::LevelUtils {

namespace {

// A draw in [0, count) that stays in bounds even if the source misbehaves.
std::size_t DrawIndex(IRandomSource& random, std::size_t count) {
  const int drawn = random.Range(0, static_cast<int>(count));
  return std::min(static_cast<std::size_t>(std::max(drawn, 0)), count - 1);
}

std::vector<int> ColourPool(int filledFlasks, int capacity, int colours) {
  std::vector<int> pool;
  pool.reserve(static_cast<std::size_t>(filledFlasks) * static_cast<std::size_t>(capacity));
  int colour = 0;
  for (int flask = 0; flask < filledFlasks; ++flask) {
    colour = colour + 1 < colours ? colour + 1 : 0;
    pool.insert(pool.end(), static_cast<std::size_t>(capacity), colour);
  }
  return pool;
}

void Shuffle(std::vector<int>& pool, IRandomSource& random) {
  std::vector<std::pair<float, int>> keyed;
  keyed.reserve(pool.size());
  for (int colour : pool) keyed.emplace_back(random.Value(), colour);
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 0; i < pool.size(); ++i) pool[i] = keyed[i].second;
}

// The colour for a new run that must not repeat the run just closed (colour `closed`).
// The first K pool positions are the candidates, as they would be for a draw repeated until it
// hits another colour; that draw is made once among the candidates holding another colour.
// When the pool is shorter than K, only its positions count. When none of them holds another
// colour, any later position that does is drawn instead, and when the whole pool is of the
// closed colour there is no choice but to repeat it.
int ReplacementColour(const std::vector<int>& pool, int closed, std::size_t colours, IRandomSource& random) {
  const std::size_t window = std::min(colours, pool.size());
  std::vector<std::size_t> candidates;
  for (std::size_t i = 0; i < window; ++i) {
    if (pool[i] != closed) candidates.push_back(i);
  }
  if (candidates.empty()) {
    for (std::size_t i = window; i < pool.size(); ++i) {
      if (pool[i] != closed) candidates.push_back(i);
    }
  }
  if (candidates.empty()) return closed;
  return pool[candidates[DrawIndex(random, candidates.size())]];
}

void TakeColour(std::vector<int>& pool, int colour) { pool.erase(std::find(pool.begin(), pool.end(), colour)); }

}  // namespace

std::vector<FlaskData> LoadWithGeneration(int flasksCount, int maxSegmentsCount, int availableColorsCount,
                                          IRandomSource& random) {
  if (flasksCount < 2) {
    throw std::invalid_argument("A generated level needs at least 2 flasks, got " + std::to_string(flasksCount));
  }
  if (maxSegmentsCount < 1) {
    throw std::invalid_argument("A generated flask needs a capacity of at least 1, got " +
                                std::to_string(maxSegmentsCount));
  }
  if (availableColorsCount < 1) {
    throw std::invalid_argument("A generated level needs at least 1 colour, got " +
                                std::to_string(availableColorsCount));
  }

  const int filledFlasks = flasksCount - 2;
  auto pool = ColourPool(filledFlasks, maxSegmentsCount, availableColorsCount);
  Shuffle(pool, random);

  std::vector<FlaskData> level;
  level.reserve(static_cast<std::size_t>(flasksCount));
  for (int flask = 0; flask < filledFlasks; ++flask) {
    FlaskData data;
    data.maxSegmentsCount = maxSegmentsCount;
    auto open = std::make_shared<FlaskSegment>(pool.front(), 1);
    TakeColour(pool, open->colorId);
    data.segments.push_back(open);

    for (int unit = 1; unit < maxSegmentsCount; ++unit) {
      int colour = pool.front();
      if (colour == open->colorId && open->size <= maxSegmentsCount / 2) {
        ++open->size;
      } else {
        if (availableColorsCount > 1 && colour == open->colorId) {
          colour = ReplacementColour(pool, colour, static_cast<std::size_t>(availableColorsCount), random);
        }
        open = std::make_shared<FlaskSegment>(colour, 1);
        data.segments.push_back(open);
      }
      TakeColour(pool, colour);
    }
    level.push_back(std::move(data));
  }
  for (int empty = 0; empty < 2; ++empty) level.push_back({{}, maxSegmentsCount});
  return level;
}

}  // namespace Lumivar::LevelUtils
