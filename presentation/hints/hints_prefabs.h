// The authored look of the hint bubble: a rounded white speech bubble with a soft shadow, a
// light-bulb badge, dark text and a pointer, laid out for a target in the top bar of the game
// screen. Built hidden; the bubble rests under the top bar, centred.
#pragma once

#include "engine/scene/node.h"
#include "presentation/hints/ui_hints_view.h"

namespace Lumivar::Prefabs {

// The view stretches over `parent` (the canvas), so the bubble can be placed under any target.
UIHintsView& CreateHintsView(Engine::Node& parent);

}  // namespace Lumivar::Prefabs
