// The Kitty quest's condition and progress factories: completed days toward the streak
// achievement and days without activity that empty it.
#pragma once

#include "achievements/achievement_condition.h"
#include "achievements/achievement_condition_key.h"
#include "achievements/achievement_progress.h"

namespace Lumivar {

struct KittyAchievementConditions {
  static AchievementCondition KittyGameCompleted(int threshold) {
    return AchievementCondition::Counting(KittyAchievementConditionKey::KITTY_GAME_COMPLETED, threshold);
  }
  static AchievementCondition InactiveDays(int threshold) {
    return AchievementCondition::Counting(KittyAchievementConditionKey::KITTY_INACTIVE_DAYS, threshold);
  }
};

struct KittyAchievementProgress {
  static AchievementProgress KittyGameCompleted(int value) {
    return {KittyAchievementConditionKey::KITTY_GAME_COMPLETED, value};
  }
  static AchievementProgress InactiveDays(int value) {
    return {KittyAchievementConditionKey::KITTY_INACTIVE_DAYS, value};
  }
};

}  // namespace Lumivar
