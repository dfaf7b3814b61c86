/*
 * Collects the shape faults of one level as text lines instead of stopping at the first one. A
 * single pass tests each flask by itself and adds up units per colour across the board; the
 * divisibility test runs after it because a colour's units may lie in several flasks.
 */
#include "tools/levels/level_check.h"

#include <map>

namespace Lumivar::Levels {

std::vector<std::string> CheckLevel(const LevelDescription& level, int paletteSize) {
  std::vector<std::string> problems;
  if (level.empty()) {
    problems.push_back("the level has no flask");
    return problems;
  }
  // The first flask sets the capacity the others are compared with, which is why an empty level
  // has already returned above.
  const int capacity = level.front().maxSegmentsCount;
  if (capacity <= 0) problems.push_back("capacity " + std::to_string(capacity) + " is not positive");
  std::map<int, long long> unitsByColor;
  for (std::size_t index = 0; index < level.size(); ++index) {
    const FlaskDescription& flask = level[index];
    const std::string name = "flask " + std::to_string(index);
    if (flask.maxSegmentsCount != capacity) {
      problems.push_back(name + " has capacity " + std::to_string(flask.maxSegmentsCount) + ", the first has " +
                         std::to_string(capacity));
    }
    long long units = 0;
    for (const SegmentDescription& segment : flask.segments) {
      if (segment.size <= 0) problems.push_back(name + " has a segment of size " + std::to_string(segment.size));
      if (segment.colorId < 0 || segment.colorId >= paletteSize) {
        problems.push_back(name + " uses colour " + std::to_string(segment.colorId) + " outside the palette");
      }
      units += segment.size;
      unitsByColor[segment.colorId] += segment.size;
    }
    if (units > flask.maxSegmentsCount) problems.push_back(name + " holds more than its capacity");
  }
  // The guard keeps a zero capacity out of the modulo. With capacity 4, a colour with 6 units
  // leaves 6 % 4 = 2 and is reported, while 8 units pass.
  if (capacity > 0) {
    for (const auto& [color, units] : unitsByColor) {
      if (units % capacity != 0) {
        problems.push_back("colour " + std::to_string(color) + " has " + std::to_string(units) +
                           " units, not a multiple of the capacity");
      }
    }
  }
  return problems;
}

}  // namespace Lumivar::Levels
