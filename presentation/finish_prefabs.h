// The authored look of the finish screen: a soft veil over the won board, the level-complete
// animation with its title, and a large next button that appears with the animation (it lives
// in the animation's canvas group, so it takes taps only while the animation is shown).
#pragma once

#include "engine/scene/node.h"
#include "presentation/ui_finish_view.h"

namespace Lumivar::Prefabs {

UIFinishView& CreateFinishView(Engine::Node& parent);

}  // namespace Lumivar::Prefabs
