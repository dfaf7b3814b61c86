// The names of the kinds of game events that achievements count. A progress amount and the
// condition it feeds are matched by these names only.
#pragma once

namespace Lumivar {

struct AchievementConditionKey {
  static constexpr const char* LEVEL_COMPLETED = "level_completed";
  static constexpr const char* UNDO = "undo";
  static constexpr const char* EXTRA_BOTTLE = "extra_bottle";
  static constexpr const char* LEVEL_RELOAD = "level_reload";
  static constexpr const char* ACHIEVEMENT_PASSED = "achievement_passed";
};

struct KittyAchievementConditionKey {
  static constexpr const char* KITTY_GAME_COMPLETED = "kitty_game_completed";
  // Declared for the Kitty quest; nothing counts it.
  static constexpr const char* KITTY_LEVEL_COMPLETED = "kitty_level_completed";
  static constexpr const char* KITTY_INACTIVE_DAYS = "inactive_days";
};

}  // namespace Lumivar
