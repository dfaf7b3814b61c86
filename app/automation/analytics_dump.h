// The automation dump's analytics members: `analytics` (the events sent since the last dump, in
// order, each {service, name, params}) and `notifications` (the scheduled set, each {title,
// body, time, smallIcon, largeIcon, group}).
#pragma once

#include <nlohmann/json.hpp>

#include "app/scene_outline.h"

namespace Lumivar::Automation {

// `consume`: a dump moves past the events it lists; an expect only looks.
void AddAnalyticsState(const GameScene& game, bool consume, nlohmann::ordered_json& state);

}  // namespace Lumivar::Automation
