// Constants: names of stored preference keys, remote configuration keys and translation keys.
#pragma once

namespace Lumivar {

// Each member is a plain C string, so compare contents through std::string or std::string_view; ==
// between two of them compares addresses. The stored keys name data that outlives the process:
// after a string is changed, the old value stays behind under the old name and the new name reads
// as absent.
struct Constants {
  // Stored keys.
  static constexpr const char* SOUND_PLAYER_PREFS_KEY = "soundOn";
  // This entry and KITTY_QUEST_globalLevelId in KittyConstants are separate; the prefix keeps the
  // two sets of level entries apart in a shared store.
  static constexpr const char* GLOBAL_LEVEL_ID_KEY = "globalLevelId";
  static constexpr const char* CURRENT_LEVEL_ID_KEY = "currentLevelId";
  // Unlike the level keys around it, this one has no counterpart in KittyConstants.
  static constexpr const char* TUTORIAL_LEVEL_ID_KEY = "tutorialLevelId";
  static constexpr const char* RANDOM_LEVEL_INDEXES_KEY = "randomLevelIndexes";
  static constexpr const char* CURRENT_RANDOM_LEVEL_INDEX_KEY = "currentRandomLevelIndex";
  static constexpr const char* NEXT_LEVEL_ID_KEY = "nextLevelId";
  static constexpr const char* SAVED_LEVEL_KEY = "SavedLevel";
  // The fewest moves of a win, per level layout (a JSON object).
  static constexpr const char* LEVEL_BEST_MOVES_KEY = "levelBestMoves";
  static constexpr const char* IS_USE_RELOAD_IF_STUCK_HINT_SHOWED = "isReloadHintShowed";
  // A prefix, not a whole key; it ends in a dot so that the rest of the name can follow directly.
  static constexpr const char* ACHIEVEMENT_SAVE_PREFIX = "achievement.data.";
  // Holds the number of a DebugView::DebugServer, not its name: 4 means Dev1. DebugView reads an
  // absent entry as 0, Production.
  static constexpr const char* DEBUG_DEV_SERVER_KEY = "debug.dev.server";
  static constexpr const char* CONSENT_STATUS_KEY = "com.consent-kit.key.consent-status";
  // The colour-blind aid's switch (symbols on the liquid).
  static constexpr const char* COLOR_SYMBOLS_PLAYER_PREFS_KEY = "colorSymbolsOn";

  // Translation keys.
  static constexpr const char* REWARDED_VIDEO_NOT_AVAILABLE_KEY = "rewardedVideoNotAvailable";
  static constexpr const char* REWARDED_VIDEO_NOT_RECEIVED_KEY = "rewardedVideoNotReceived";
  static constexpr const char* NO_INTERNET_KEY = "noInternet";
  // The message after a damaged save lost some progress.
  static constexpr const char* SAVED_PROGRESS_DAMAGED_KEY = "savedProgressDamaged";
  static constexpr const char* LEVEL_TRANSLATION_KEY = "level";
  static constexpr const char* USE_RELOAD_IF_STUCK_HINT_KEY = "use_restart_if_stuck_hint";
  static constexpr const char* CURRENCY_USD = "USD";

  // Remote configuration keys.
  static constexpr const char* SHOW_RATE_US_LEVEL_KEY = "show_rate_us_level";
  static constexpr const char* RATE_US_ENABLED_KEY = "rate_us_enabled";
  // The Kitty quest has its own key for this, KITTY_QUEST_is_notifications_enabled, so the two can
  // be set separately.
  static constexpr const char* IS_NOTIFICATION_ENABLED_KEY = "is_notifications_enabled";
  static constexpr const char* NOTIFICATION_TITLE_KEY = "notifications_title";
  static constexpr const char* NOTIFICATION_BODY_KEY = "notifications_body";
  static constexpr const char* NOTIFICATION_DAY_INTERVAL_KEY = "notifications_day_interval";
  static constexpr const char* NOTIFICATION_ADDITION_HOURS_KEY = "notifications_addition_hours";
  static constexpr const char* START_SHOWING_INTERSTITIAL_LEVEL_KEY = "start_showing_interstitial_level";
  static constexpr const char* INTERSTITIAL_COOLDOWN_KEY = "interstitial_cooldown";
  static constexpr const char* INTERSTITIAL_AFTER_REWARDED_COOLDOWN_KEY = "interstitial_after_rewarded_cooldown";
  static constexpr const char* UNDO_STEPS_KEY = "undo_steps";
};

}  // namespace Lumivar
