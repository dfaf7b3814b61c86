// The achievement badges: every achievement shows the sprite named by its icon keys (the
// achievement's name, and the name + "_disabled" before it is passed). The art is kept as
// snake-case files ("Diamond mind" → achievement_diamond_mind.svg,
// achievement_diamond_mind_disabled.svg); LoadAchievementSprites puts a copy of each under its
// key into the resources, so lookups by key find it.
#pragma once

#include <string>
#include <vector>

#include "achievements/achievement.h"
#include "presentation/ui_resources.h"

namespace Lumivar {

// "Diamond mind_disabled" → "achievement_diamond_mind_disabled".
std::string AchievementArtName(const std::string& iconKey);
// Adds both badges of every achievement to the resources; missing art is logged and skipped,
// keys already present are left alone. Returns how many sprites were added.
int LoadAchievementSprites(UIResources& resources, const std::vector<AchievementPtr>& achievements);

}  // namespace Lumivar
