// RemoteConfigKeys: the game's remote configuration keys, one typed key per value that the
// backend tunes. ApplyRemoteConfig writes them into Config and KittyConfig in this table's
// order; a key the configuration lacks (or holds with another JSON type) yields its type's
// default (false, 0 or ""), so every configuration must carry every key.
#pragma once

#include <array>
#include <string_view>

#include "backend/config/remote_config_key.h"
#include "backend/config/remote_config_values.h"
#include "flow/config/constants.h"
#include "flow/config/kitty_config.h"

namespace Lumivar {

struct RemoteConfigKeys {
  using Bool = Tavrin::RemoteConfig::RemoteConfigKeyBool;
  using Int = Tavrin::RemoteConfig::RemoteConfigKeyInt;
  using Long = Tavrin::RemoteConfig::RemoteConfigKeyLong;
  using String = Tavrin::RemoteConfig::RemoteConfigKeyString;

  static inline const Long rateUsLevelNumber{Constants::SHOW_RATE_US_LEVEL_KEY};
  static inline const Bool isRateUsEnabled{Constants::RATE_US_ENABLED_KEY};
  static inline const Bool isNotificationsEnabled{Constants::IS_NOTIFICATION_ENABLED_KEY};
  static inline const String notificationsTitle{Constants::NOTIFICATION_TITLE_KEY};
  static inline const String notificationsBody{Constants::NOTIFICATION_BODY_KEY};
  static inline const Long notificationsDayInterval{Constants::NOTIFICATION_DAY_INTERVAL_KEY};
  static inline const Long notificationsAdditionHours{Constants::NOTIFICATION_ADDITION_HOURS_KEY};
  static inline const Int startShowingInterstitialFromLevel{Constants::START_SHOWING_INTERSTITIAL_LEVEL_KEY};
  static inline const Int interstitialCooldown{Constants::INTERSTITIAL_COOLDOWN_KEY};
  static inline const Int interstitialCooldownAfterRewarded{Constants::INTERSTITIAL_AFTER_REWARDED_COOLDOWN_KEY};
  static inline const Int undoSteps{Constants::UNDO_STEPS_KEY};
  static inline const Bool kittyIsNotificationsEnabled{KittyConstants::IS_NOTIFICATION_ENABLED_KEY};
  static inline const String kittyNotificationsTitle{KittyConstants::NOTIFICATION_TITLE_KEY};
  static inline const String kittyNotificationsBody{KittyConstants::NOTIFICATION_BODY_KEY};
  static inline const Long kittyNotificationsDayInterval{KittyConstants::NOTIFICATION_DAY_INTERVAL_KEY};
  static inline const Long kittyNotificationsAdditionHours{KittyConstants::NOTIFICATION_ADDITION_HOURS_KEY};
  static inline const Long startShowingKittyLevelNumber{KittyConstants::START_SHOWING_KITTY_LEVEL_NUMBER_KEY};
  static inline const Long interContinueCooldownTime{KittyConstants::INTER_CONTINUE_COOLDOWN_TIME_KEY};

  // Every key text, in the table's order (the default configuration and `dump config` list them).
  static constexpr std::array<std::string_view, 18> ALL = {
      Constants::SHOW_RATE_US_LEVEL_KEY,
      Constants::RATE_US_ENABLED_KEY,
      Constants::IS_NOTIFICATION_ENABLED_KEY,
      Constants::NOTIFICATION_TITLE_KEY,
      Constants::NOTIFICATION_BODY_KEY,
      Constants::NOTIFICATION_DAY_INTERVAL_KEY,
      Constants::NOTIFICATION_ADDITION_HOURS_KEY,
      Constants::START_SHOWING_INTERSTITIAL_LEVEL_KEY,
      Constants::INTERSTITIAL_COOLDOWN_KEY,
      Constants::INTERSTITIAL_AFTER_REWARDED_COOLDOWN_KEY,
      Constants::UNDO_STEPS_KEY,
      KittyConstants::IS_NOTIFICATION_ENABLED_KEY,
      KittyConstants::NOTIFICATION_TITLE_KEY,
      KittyConstants::NOTIFICATION_BODY_KEY,
      KittyConstants::NOTIFICATION_DAY_INTERVAL_KEY,
      KittyConstants::NOTIFICATION_ADDITION_HOURS_KEY,
      KittyConstants::START_SHOWING_KITTY_LEVEL_NUMBER_KEY,
      KittyConstants::INTER_CONTINUE_COOLDOWN_TIME_KEY,
  };
};

// Writes every key's value (or its type's default) into Config and KittyConfig, in the table's
// order; main thread. Does not set IsQUORConfigFetched nor call ForceUpdate.
void ApplyRemoteConfig(const Tavrin::RemoteConfig::IRemoteConfigValues& values);

// The values the game holds now, by key text, in the table's order.
Tavrin::Networking::Value CurrentConfigValues();

}  // namespace Lumivar
