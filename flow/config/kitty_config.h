// KittyConfig and KittyConstants: the Kitty quest's tunable values and key names, kept with the
// game's other configuration so that the binding writes both in one pass.
#pragma once

#include <cstdint>
#include <string>

namespace Lumivar {

// The constexpr members are fixed at compile time; the static inline ones are single process-wide
// variables that can be written at run time. The struct has no update event of its own, so code
// that keeps a copy of a value has to read it again after a change.
struct KittyConfig {
  static constexpr int LEVELS_COUNT_TO_WIN = 10;
  static constexpr int INACTIVE_DAYS_COUNT_FOR_REMEMBER_POPUP = 3;
  static constexpr int ACTIVE_DAYS_COUNT_FOR_REMEMBER_POPUP = 4;
  static constexpr int MILK_COLOR_ID = 3;
  static constexpr int FORGOTTEN_ABOUT_ME_HINT_LEVELS_COUNT = 5;
  static constexpr float SWITCH_MODES_HINT_DELAY = 2.0f;
  static constexpr float AUTO_UPDATE_STATUS = 300.0f;
  // Separate from Config::INTER_RELOAD_COOLDOWN_TIME although both are 30, so changing one leaves
  // the other alone.
  static constexpr float INTER_RELOAD_COOLDOWN_TIME = 30.0f;
  // Differs from the Config member of the same name: 20 and fixed here, 10 and writable there.
  static constexpr float SKIP_INTER_BY_REWARD_TIME = 20.0f;

  // A float, where Config::INTER_CONTINUE_COOLDOWN_TIME is an int, so this one can hold fractions.
  static inline float InterContinueCooldownTime = 30.0f;
  static inline std::int64_t StartShowingKittyLevelNumber = 12;
  static inline bool IsNotificationsEnabled = true;
  static inline std::int64_t NotificationsDayInterval = 1;
  static inline std::int64_t NotificationsAdditionHours = 18;
  static inline std::string NotificationsTitle = "Title";
  static inline std::string NotificationsBody = "Body";

  // Restores just the static inline members. Config::ResetToDefaults calls it last; called alone,
  // it leaves Config untouched.
  static void ResetToDefaults();
};

struct KittyConstants {
  // Not joined into the names below: those that carry the prefix spell it out in full, so editing
  // it here renames none of them.
  static constexpr const char* KITTY_QUEST_PREFIX = "KITTY_QUEST_";
  static constexpr const char* GLOBAL_LEVEL_ID_KEY = "KITTY_QUEST_globalLevelId";
  static constexpr const char* CURRENT_LEVEL_ID_KEY = "KITTY_QUEST_currentLevelId";
  static constexpr const char* NEXT_LEVEL_ID_KEY = "KITTY_QUEST_nextLevelId";
  static constexpr const char* SAVED_LEVEL_KEY = "KITTY_QUEST_SavedLevel";
  static constexpr const char* RANDOM_LEVEL_INDEXES_KEY = "KITTY_QUEST_randomLevelIndexes";
  static constexpr const char* CURRENT_RANDOM_LEVEL_INDEX_KEY = "KITTY_QUEST_currentRandomLevelIndex";
  // The name of a key, not the offset itself.
  static constexpr const char* KITTY_LEVEL_ID_OFFSET = "KITTY_QUEST_kittyLevelIdOffset";
  static constexpr const char* INITIALIZED_KEY = "KITTY_QUEST_initialized";
  static constexpr const char* LAST_FINISH_TIME_KEY = "KITTY_QUEST_last_finish_time";
  static constexpr const char* LAST_ACTIVITY_TIME_KEY = "KITTY_QUEST_last_activity_time";
  // Carries no KITTY_QUEST_ prefix, unlike the cooldown and notification keys after it, so a
  // lookup that adds the prefix would miss it.
  static constexpr const char* START_SHOWING_KITTY_LEVEL_NUMBER_KEY = "start_showing_kitty_level_number";
  static constexpr const char* INTER_CONTINUE_COOLDOWN_TIME_KEY = "KITTY_QUEST_inter_continue_cooldown_time";
  static constexpr const char* IS_NOTIFICATION_ENABLED_KEY = "KITTY_QUEST_is_notifications_enabled";
  static constexpr const char* NOTIFICATION_TITLE_KEY = "KITTY_QUEST_notifications_title";
  static constexpr const char* NOTIFICATION_BODY_KEY = "KITTY_QUEST_notifications_body";
  static constexpr const char* NOTIFICATION_DAY_INTERVAL_KEY = "KITTY_QUEST_notifications_day_interval";
  static constexpr const char* NOTIFICATION_ADDITION_HOURS_KEY = "KITTY_QUEST_notifications_addition_hours";
  static constexpr const char* FORGOTTEN_ABOUT_ME_HINT_KEY = "forgotten_about_me_hit";
  static constexpr const char* FIRST_TIME_HINT_KEY = "first_time_hint";
  static constexpr const char* HELP_ME_PLEASE_HINT_KEY = "help_me_please_hint";
  static constexpr const char* SWITCH_MODES_HINT_KEY = "switch_modes_hint";
  static constexpr const char* KITTY_TODAY_COMPLETED_POPUP_TEXT_KEY = "kitty_today_completed_popup_text";
};

}  // namespace Lumivar
