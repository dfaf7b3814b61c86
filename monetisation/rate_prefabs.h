// The authored look of the rate-us screen: a card with five stars, the feedback form and the
// thank-you panel, built hidden under a parent like every view of the scene.
#pragma once

#include "engine/scene/node.h"
#include "monetisation/ui_rate_view.h"

namespace Lumivar::Prefabs {

UIRateView& CreateRateView(Engine::Node& parent);

}  // namespace Lumivar::Prefabs
