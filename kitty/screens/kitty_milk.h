// KittyMilk: the hand-made flasks of the Kitty pop-ups, filled with milk (colour
// KittyConfig::MILK_COLOR_ID) and given negative service ids so they are never taken for a
// level's flasks. The day's bottle holds 40 units: 4 for each of the 10 levels.
#pragma once

#include "flow/config/kitty_config.h"
#include "puzzle/flask.h"

namespace Lumivar::KittyMilk {

inline constexpr int UNITS_PER_LEVEL = 4;
inline constexpr int BOTTLE_CAPACITY = UNITS_PER_LEVEL * KittyConfig::LEVELS_COUNT_TO_WIN;

// A flask of `capacity` units holding `units` of milk (none when units <= 0; at most full).
FlaskPtr Flask(int serviceId, int capacity, int units);

}  // namespace Lumivar::KittyMilk
