/*
 * Defines the build-supplied strings of Config and the two resets that put the remotely fed values
 * back to their defaults. Config::ResetToDefaults also runs KittyConfig's reset, so one call
 * covers both structs. Neither reset raises OnUpdated: listeners keep what they last read until
 * ForceUpdate() is called.
 */
#include "flow/config/config.h"

#include "flow/config/kitty_config.h"
#include "lumivar/build_settings.h"

namespace Lumivar {

const std::string Config::QUOR_AUTHORIZATION_TOKEN = BuildSettings::QUOR_AUTHORIZATION_TOKEN;
const std::string Config::AD_SDK_KEY = BuildSettings::AD_SDK_KEY;
const std::string Config::INTERSTITIAL_AD_UNIT_ID = BuildSettings::INTERSTITIAL_AD_UNIT_ID;
const std::string Config::REWARDED_AD_UNIT_ID = BuildSettings::REWARDED_AD_UNIT_ID;
const std::string Config::BANNER_AD_UNIT_ID = BuildSettings::BANNER_AD_UNIT_ID;
const std::string Config::ATTRIBUTION_APP_TOKEN = BuildSettings::ATTRIBUTION_APP_TOKEN;
const std::string Config::FEEDBACK_URL = BuildSettings::FEEDBACK_URL;
const std::string Config::PRIVACY_POLICY_URL = BuildSettings::PRIVACY_POLICY_URL;

void Config::ResetToDefaults() {
  // These defaults repeat the initialisers in config.h, so a default has to be changed in both
  // places.
  DEFAULT_UNDO_COUNT = 3;
  START_SHOWING_INTER_LEVEL = 3;
  INTER_CONTINUE_COOLDOWN_TIME = 30;
  SKIP_INTER_BY_REWARD_TIME = 10;
  RateUsLevelNumber = 21;
  IsRateUsEnabled = true;
  IsNotificationsEnabled = true;
  NotificationsDayInterval = 1;
  NotificationsAdditionHours = 21;
  NotificationsTitle = "Title";
  NotificationsBody = "Body";
  // Cleared too, so that the restored defaults don't pass for fetched values.
  IsQUORConfigFetched = false;
  KittyConfig::ResetToDefaults();
}

void KittyConfig::ResetToDefaults() {
  InterContinueCooldownTime = 30.0f;
  StartShowingKittyLevelNumber = 12;
  IsNotificationsEnabled = true;
  NotificationsDayInterval = 1;
  NotificationsAdditionHours = 18;
  NotificationsTitle = "Title";
  NotificationsBody = "Body";
}

}  // namespace Lumivar
