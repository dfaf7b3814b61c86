// Config: the game's tunable values. Fixed values never change; the remotely fed ones start at
// their defaults and are overwritten by the configuration binding, which then calls
// ForceUpdate() so listeners (ad policy, notifications, the levels controllers, which hand the
// undo allowance to their level) re-read them. Read and written on the main thread only, and
// OnUpdated fires there: the binding applies values from the store's change event, which the
// store raises on the main thread.
#pragma once

#include <cstdint>
#include <string>

#include "common/event.h"

namespace Lumivar {

struct Config {
  // Fixed values.
  static constexpr int STANDART_SEGMENTS_COUNT = 4;
  static constexpr int RANDOM_RANGE_BEFORE_LEVELS = 500;
  static constexpr int RANDOM_TAKE_LEVELS_COUNT = 100;
  static constexpr int MIN_START_TO_RATE_STORE = 4;
  static constexpr float USE_RELOAD_IF_STUCK_HINT_SHOW_TIME = 5.0f;
  static constexpr int USE_RELOAD_IF_STUCK_HINT_START_SHOWING_LEVEL = 10;
  static constexpr const char* DEFAULT_LANGUAGE_CODE = "en";
  static constexpr const char* QUOR_ROOT_CONFIG_FOLDER = "Config";
  static constexpr int QUOR_REQUEST_CONFIG_TIMEOUT = 5000;
  static constexpr int QUOR_REQUEST_CONFIG_FAILED_REPEAT_COUNT = 5;
  static constexpr float INTER_RELOAD_COOLDOWN_TIME = 30.0f;

  // Configured build values (placeholders unless given at configure time). Never log them.
  static const std::string QUOR_AUTHORIZATION_TOKEN;
  static const std::string AD_SDK_KEY;
  static const std::string INTERSTITIAL_AD_UNIT_ID;
  static const std::string REWARDED_AD_UNIT_ID;
  static const std::string BANNER_AD_UNIT_ID;
  static const std::string ATTRIBUTION_APP_TOKEN;
  static const std::string FEEDBACK_URL;
  static const std::string PRIVACY_POLICY_URL;

  // Remotely fed values, with their start-up defaults.
  static inline int DEFAULT_UNDO_COUNT = 3;
  static inline int START_SHOWING_INTER_LEVEL = 3;
  static inline int INTER_CONTINUE_COOLDOWN_TIME = 30;
  static inline int SKIP_INTER_BY_REWARD_TIME = 10;
  static inline std::int64_t RateUsLevelNumber = 21;
  static inline bool IsRateUsEnabled = true;
  static inline bool IsNotificationsEnabled = true;
  static inline std::int64_t NotificationsDayInterval = 1;
  static inline std::int64_t NotificationsAdditionHours = 21;
  static inline std::string NotificationsTitle = "Title";
  static inline std::string NotificationsBody = "Body";
  static inline bool IsQUORConfigFetched = false;

  static inline Common::Event<> OnUpdated;

  static void ForceUpdate() { OnUpdated.Raise(); }

  // Puts every remotely fed value back to its default (a new process; tests).
  static void ResetToDefaults();
};

}  // namespace Lumivar
