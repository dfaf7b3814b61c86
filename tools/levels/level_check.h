// The shape every shipped level must have: at least one flask, one positive capacity for all flasks,
// no flask over capacity, no empty segment, colour ids inside the palette of the game type, and the
// units of each colour a multiple of the capacity (otherwise the level can never be won).
#pragma once

#include <string>
#include <vector>

#include "tools/levels/level_description.h"

namespace Lumivar::Levels {

inline constexpr int STANDART_PALETTE_SIZE = 14;
inline constexpr int KITTY_PALETTE_SIZE = 8;
inline constexpr int MILK_COLOR_ID = 3;

// Returns one readable line per problem; empty when the level is well formed.
std::vector<std::string> CheckLevel(const LevelDescription& level, int paletteSize);

}  // namespace Lumivar::Levels
