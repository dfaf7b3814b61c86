// The automation mode's view of the store's review: the `review` member of the dump — whether
// the review sheet is on screen, the stars lit on it, and every answer the review service gave.
#pragma once

#include <nlohmann/json.hpp>

#include "app/scene_outline.h"

namespace Lumivar::Automation {

nlohmann::ordered_json ReviewState(const GameScene& game);

}  // namespace Lumivar::Automation
