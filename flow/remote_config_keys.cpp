/*
 * Carries the tunable values between the backend's configuration and the game's static settings,
 * one function for each direction. ApplyRemoteConfig reads through the typed keys and overwrites
 * Config and KittyConfig; CurrentConfigValues reads those same fields back under their key texts.
 * The two lists have to match line for line, so a new setting needs an entry in both, besides its
 * typed key and its place in ALL.
 */
#include "flow/remote_config_keys.h"

#include "flow/config/config.h"

namespace Lumivar {

void ApplyRemoteConfig(const Tavrin::RemoteConfig::IRemoteConfigValues& values) {
  using K = RemoteConfigKeys;
  // No line keeps the old value when a key is absent: a configuration without the undo key sets
  // DEFAULT_UNDO_COUNT to 0, whatever it held before.
  Config::RateUsLevelNumber = values.GetValue(K::rateUsLevelNumber);
  Config::IsRateUsEnabled = values.GetValue(K::isRateUsEnabled);
  Config::IsNotificationsEnabled = values.GetValue(K::isNotificationsEnabled);
  Config::NotificationsTitle = values.GetValue(K::notificationsTitle);
  Config::NotificationsBody = values.GetValue(K::notificationsBody);
  Config::NotificationsDayInterval = values.GetValue(K::notificationsDayInterval);
  Config::NotificationsAdditionHours = values.GetValue(K::notificationsAdditionHours);
  Config::START_SHOWING_INTER_LEVEL = values.GetValue(K::startShowingInterstitialFromLevel);
  Config::INTER_CONTINUE_COOLDOWN_TIME = values.GetValue(K::interstitialCooldown);
  Config::SKIP_INTER_BY_REWARD_TIME = values.GetValue(K::interstitialCooldownAfterRewarded);
  Config::DEFAULT_UNDO_COUNT = values.GetValue(K::undoSteps);
  KittyConfig::IsNotificationsEnabled = values.GetValue(K::kittyIsNotificationsEnabled);
  KittyConfig::NotificationsTitle = values.GetValue(K::kittyNotificationsTitle);
  KittyConfig::NotificationsBody = values.GetValue(K::kittyNotificationsBody);
  KittyConfig::NotificationsDayInterval = values.GetValue(K::kittyNotificationsDayInterval);
  KittyConfig::NotificationsAdditionHours = values.GetValue(K::kittyNotificationsAdditionHours);
  KittyConfig::StartShowingKittyLevelNumber = values.GetValue(K::startShowingKittyLevelNumber);
  // The key is a whole number but the field is a float, hence the cast. A float holds whole
  // numbers exactly up to 16777216; 16777217 would already be rounded.
  KittyConfig::InterContinueCooldownTime = static_cast<float>(values.GetValue(K::interContinueCooldownTime));
}

Tavrin::Networking::Value CurrentConfigValues() {
  Tavrin::Networking::Value values = Tavrin::Networking::Value::object();
  // Shows what the game holds at the moment of the call, so before the first ApplyRemoteConfig
  // these are the values Config started with.
  values[Constants::SHOW_RATE_US_LEVEL_KEY] = Config::RateUsLevelNumber;
  values[Constants::RATE_US_ENABLED_KEY] = Config::IsRateUsEnabled;
  values[Constants::IS_NOTIFICATION_ENABLED_KEY] = Config::IsNotificationsEnabled;
  values[Constants::NOTIFICATION_TITLE_KEY] = Config::NotificationsTitle;
  values[Constants::NOTIFICATION_BODY_KEY] = Config::NotificationsBody;
  values[Constants::NOTIFICATION_DAY_INTERVAL_KEY] = Config::NotificationsDayInterval;
  values[Constants::NOTIFICATION_ADDITION_HOURS_KEY] = Config::NotificationsAdditionHours;
  values[Constants::START_SHOWING_INTERSTITIAL_LEVEL_KEY] = Config::START_SHOWING_INTER_LEVEL;
  values[Constants::INTERSTITIAL_COOLDOWN_KEY] = Config::INTER_CONTINUE_COOLDOWN_TIME;
  values[Constants::INTERSTITIAL_AFTER_REWARDED_COOLDOWN_KEY] = Config::SKIP_INTER_BY_REWARD_TIME;
  values[Constants::UNDO_STEPS_KEY] = Config::DEFAULT_UNDO_COUNT;
  // The Kitty entries share one flat object with those above, so their key texts must differ from
  // them; an equal text would overwrite the earlier entry.
  values[KittyConstants::IS_NOTIFICATION_ENABLED_KEY] = KittyConfig::IsNotificationsEnabled;
  values[KittyConstants::NOTIFICATION_TITLE_KEY] = KittyConfig::NotificationsTitle;
  values[KittyConstants::NOTIFICATION_BODY_KEY] = KittyConfig::NotificationsBody;
  values[KittyConstants::NOTIFICATION_DAY_INTERVAL_KEY] = KittyConfig::NotificationsDayInterval;
  values[KittyConstants::NOTIFICATION_ADDITION_HOURS_KEY] = KittyConfig::NotificationsAdditionHours;
  values[KittyConstants::START_SHOWING_KITTY_LEVEL_NUMBER_KEY] = KittyConfig::StartShowingKittyLevelNumber;
  values[KittyConstants::INTER_CONTINUE_COOLDOWN_TIME_KEY] = KittyConfig::InterContinueCooldownTime;
  return values;
}

}  // namespace Lumivar
