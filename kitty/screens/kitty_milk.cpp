/*
 * Makes a flask model with at most one run of milk, clamping first: 50 units asked of a 40-unit
 * bottle give 40.
 */
#include "kitty/screens/kitty_milk.h"

#include <algorithm>

namespace Lumivar::KittyMilk {

FlaskPtr Flask(int serviceId, int capacity, int units) {
  FlaskData data;
  data.maxSegmentsCount = capacity;
  units = std::clamp(units, 0, capacity);
  if (units > 0) data.segments.push_back(std::make_shared<FlaskSegment>(KittyConfig::MILK_COLOR_ID, units));
  return std::make_shared<Lumivar::Flask>(serviceId, data);
}

}  // namespace Lumivar::KittyMilk
