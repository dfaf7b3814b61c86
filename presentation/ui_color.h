// UIColor: one entry of a palette, the colour a level's colour id is drawn in. Palettes are
// authored content (color_palettes.h); ids are the numbers level descriptions use.
#pragma once

#include <cstdint>

#include "engine/render/color.h"

namespace Lumivar {

struct UIColor {
  std::int32_t id = 0;
  Engine::Color color1 = Engine::Color::White();

  bool operator==(const UIColor&) const = default;
};

}  // namespace Lumivar
