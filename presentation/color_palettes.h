// The liquid palettes of the two game types, and the colour drawn for an id no palette has.
//
// The standard palette covers ids 0..13 (the generator uses 0, the shipped levels all of
// them); the Kitty palette ids 0..7, with milk (KittyConstants' MILK_COLOR_ID, 3) a warm white.
// Both were chosen so that every pair stays clearly apart for normal vision and under the
// common colour-vision deficiencies: lightness varies as much as hue, so two liquids that a
// red-green deficient player sees in one hue still differ in brightness. The tests hold
// the palettes to that (pairwise CIEDE2000 under simulated protanopia, deuteranopia and
// tritanopia).
#pragma once

#include <cstdint>
#include <vector>

#include "presentation/ui_color.h"

namespace Lumivar {

std::vector<UIColor> StandartPalette();
std::vector<UIColor> KittyPalette();

// Drawn for a colour id missing from its palette: loud on purpose, so content errors are
// seen in play testing instead of silently blending in. Each missing id gets its own dark
// shade around this one, so two different missing ids in one flask can still be told apart.
inline constexpr Engine::Color FALLBACK_COLOR = Engine::Color::Rgba(0x000000FF);
Engine::Color FallbackColor(std::int32_t id);

}  // namespace Lumivar
