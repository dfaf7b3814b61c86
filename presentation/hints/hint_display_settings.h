// HintPointerPosition and HintDisplaySettings: how the hint bubble is laid out for one pointer
// placement. The bubble's pivot is the point that lands on the target's x, so each entry pairs
// the pointer's place on the bubble with the pivot right under it.
#pragma once

#include <string>

#include "engine/scene/vec2.h"

namespace Lumivar {

// Which way the bubble's pointer leans: Left for a target near the right edge (the bubble hangs
// to the left of it), Right for one near the left edge, Center straight under or over it.
enum class HintPointerPosition { Left = 0, Center = 1, Right = 2 };

std::string ToString(HintPointerPosition position);

struct HintDisplaySettings {
  HintPointerPosition Key = HintPointerPosition::Center;
  // Anchored position of the pointer, from the bubble's centre (below the centre: it points down).
  Engine::Vec2 PointerPosition{0, 0};
  // Pivot of the bubble.
  Engine::Vec2 HintPivot{0.5f, 0.5f};
};

}  // namespace Lumivar
