// The analytics vocabulary: event names, parameter names and values, the attribution event
// tokens. Every string here reaches the outside services and their reports: change none.
#pragma once

#include <array>
#include <string_view>

#include "lumivar/attribution_tokens.h"
#include "monetisation/advertising_type.h"
#include "platform/analytics/attribution_sdk.h"

namespace Lumivar {

// Event names; the two services use the same ones.
struct AttributionEventName {
  // AnalyticsInit sends this for the first level of the run or a level reached from the finish
  // screen, so its count is lower than the number of level loads.
  static constexpr const char* LEVEL_LOADED = "level_loaded";
  static constexpr const char* LEVEL_COMPLETED = "level_completed";
  // The number in a milestone name is the completed level's number. LevelMilestoneCompleted picks
  // among these six, so completing level 31 sends level_31_completed and then level_completed,
  // while level 30 sends level_completed alone.
  static constexpr const char* LEVEL_5_COMPLETED = "level_5_completed";
  static constexpr const char* LEVEL_10_COMPLETED = "level_10_completed";
  static constexpr const char* LEVEL_20_COMPLETED = "level_20_completed";
  static constexpr const char* LEVEL_31_COMPLETED = "level_31_completed";
  static constexpr const char* LEVEL_50_COMPLETED = "level_50_completed";
  static constexpr const char* LEVEL_100_COMPLETED = "level_100_completed";
  // Sent when the level reports an added flask, not when the button is pressed; a press that adds
  // nothing is not counted here.
  static constexpr const char* BUTTON_EXTRA_BOTTLE = "button_extra_bottle";
  static constexpr const char* BUTTON_UNDO = "button_undo";
  // Follows the level's own reload event, so it counts restarts that took place.
  static constexpr const char* BUTTON_RESTART = "button_restart";
  // Despite the name, AnalyticsInit sends this when the profile screen is shown.
  static constexpr const char* BUTTON_MENU = "button_menu";
  // Sent several times for one level if the game is paused or quit, so the reports of a level are
  // not one per play. The time and pour count in each cover only the stretch since the last load,
  // pause or resume.
  static constexpr const char* GAME_STATS = "game_stats";
  static constexpr const char* GDPR_SEEN = "gdpr_seen";
  static constexpr const char* GDPR_PASSED = "gdpr_passed";
  // This name and the next have no entry in AttributionToken, and so none in the table of token
  // names. That is why there are 21 event names here but 19 tokens.
  static constexpr const char* CONTINUE_BUTTON_ADS = "continue_button_ads";
  static constexpr const char* REFRESH_BUTTON_ADS = "refresh_button_ads";
  static constexpr const char* MONETIZATION_AD_REVENUE = "monetization_ad_revenue";
  // The analytics SDK sender drops this event when the SDK is not ready, while its other events
  // wait in the cache.
  static constexpr const char* MONETIZATION_AD_NOT_SHOWN = "monetization_ad_not_shown";
  // AnalyticsInit sends this and push_opened to the attribution service only; the analytics SDK
  // sender has no method for either.
  static constexpr const char* RETURN_FROM_BACKGROUND = "return_from_background";
  static constexpr const char* PUSH_OPENED = "push_opened";
};
// Adds nothing of its own: both services share one set of strings, so an edit to a name above
// changes it for both at once.
struct AnalyticsSdkEventName : AttributionEventName {};

// Parameter names of both services.
struct AnalyticsSdkKeyPartnerParameter {
  static constexpr const char* LEVEL = "level";
  static constexpr const char* TIME_SPENT = "time_spent";
  // Carries the number of pours counted by AnalyticsInit since the level was loaded or the
  // counters last restarted.
  static constexpr const char* TRANSFUSION_COUNT = "transfusion_count";
  static constexpr const char* SOLVED = "solved";
  static constexpr const char* STATUS = "status";
  static constexpr const char* PLACEMENT = "placement";
  static constexpr const char* COUNT_IN_ROW = "count_in_row";
  static constexpr const char* REASON = "reason";
  static constexpr const char* TYPE = "type";
  static constexpr const char* ERROR_CODE = "error_code";
  static constexpr const char* NETWORK = "network";
};
// The attribution service's, with its own additions.
struct AttributionKeyPartnerParameter : AnalyticsSdkKeyPartnerParameter {
  static constexpr const char* AD_FORMAT = "ad_format";
  static constexpr const char* CURRENCY = "currency";
  static constexpr const char* VALUE = "value";
  static constexpr const char* MODE = "mode";
  static constexpr const char* PET_LVL_ID = "pet_level";
};

// These are parameter values, not names; the TYPE_ADS ones are what GetAdsType returns.
struct AttributionValuePartnerParameter {
  static constexpr const char* DEFAULT = "default";
  static constexpr const char* PET = "pet";
  static constexpr const char* TYPE_ADS_BANNER = "banner";
  static constexpr const char* TYPE_ADS_INTERSTITIAL = "interstitial";
  // The only value here in camel case. Reports match the exact text, so it must not be brought in
  // line with the others.
  static constexpr const char* TYPE_ADS_REWARDED_VIDEO = "rewardedVideo";
  static constexpr const char* TYPE_ADS_NONE = "none";
  // Same text as AdsInit::GAMEPLAY_BOTTOM_PLACEMENT, but a separate constant: a change to one does
  // not reach the other.
  static constexpr const char* PLACEMENT_ADS_GAMEPLAY_BOTTOM = "gameplay_bottom";
};

// The attribution service's token of each event (build settings).
struct AttributionToken {
// Each use declares a constant that takes its value from the build setting of the same name, so a
// token missing from the settings stops the build instead of failing at run time.
#define LUMIVAR_ATTRIBUTION_TOKEN(NAME) static constexpr const char* NAME = BuildSettings::AttributionTokens::NAME;
  // A new event with a token needs a line here, its name in AttributionEventName, and a row in the
  // table below together with a larger array size. A row too many does not compile, but a size set
  // too high leaves empty entries at the end.
  LUMIVAR_ATTRIBUTION_TOKEN(LEVEL_LOADED)
  LUMIVAR_ATTRIBUTION_TOKEN(LEVEL_COMPLETED)
  LUMIVAR_ATTRIBUTION_TOKEN(LEVEL_5_COMPLETED)
  LUMIVAR_ATTRIBUTION_TOKEN(LEVEL_10_COMPLETED)
  LUMIVAR_ATTRIBUTION_TOKEN(LEVEL_20_COMPLETED)
  LUMIVAR_ATTRIBUTION_TOKEN(LEVEL_31_COMPLETED)
  LUMIVAR_ATTRIBUTION_TOKEN(LEVEL_50_COMPLETED)
  LUMIVAR_ATTRIBUTION_TOKEN(LEVEL_100_COMPLETED)
  LUMIVAR_ATTRIBUTION_TOKEN(BUTTON_EXTRA_BOTTLE)
  LUMIVAR_ATTRIBUTION_TOKEN(BUTTON_UNDO)
  LUMIVAR_ATTRIBUTION_TOKEN(BUTTON_RESTART)
  LUMIVAR_ATTRIBUTION_TOKEN(BUTTON_MENU)
  LUMIVAR_ATTRIBUTION_TOKEN(GAME_STATS)
  LUMIVAR_ATTRIBUTION_TOKEN(GDPR_SEEN)
  LUMIVAR_ATTRIBUTION_TOKEN(GDPR_PASSED)
  LUMIVAR_ATTRIBUTION_TOKEN(MONETIZATION_AD_REVENUE)
  LUMIVAR_ATTRIBUTION_TOKEN(MONETIZATION_AD_NOT_SHOWN)
  LUMIVAR_ATTRIBUTION_TOKEN(RETURN_FROM_BACKGROUND)
  LUMIVAR_ATTRIBUTION_TOKEN(PUSH_OPENED)
#undef LUMIVAR_ATTRIBUTION_TOKEN
};

// Which event each token stands for: what the attribution service's own settings hold, so its
// desktop stand-in can name what it receives.
inline constexpr std::array<AttributionTokenName, 19> ATTRIBUTION_TOKEN_NAMES = {{
    {AttributionToken::LEVEL_LOADED, AttributionEventName::LEVEL_LOADED},
    {AttributionToken::LEVEL_COMPLETED, AttributionEventName::LEVEL_COMPLETED},
    {AttributionToken::LEVEL_5_COMPLETED, AttributionEventName::LEVEL_5_COMPLETED},
    {AttributionToken::LEVEL_10_COMPLETED, AttributionEventName::LEVEL_10_COMPLETED},
    {AttributionToken::LEVEL_20_COMPLETED, AttributionEventName::LEVEL_20_COMPLETED},
    {AttributionToken::LEVEL_31_COMPLETED, AttributionEventName::LEVEL_31_COMPLETED},
    {AttributionToken::LEVEL_50_COMPLETED, AttributionEventName::LEVEL_50_COMPLETED},
    {AttributionToken::LEVEL_100_COMPLETED, AttributionEventName::LEVEL_100_COMPLETED},
    {AttributionToken::BUTTON_EXTRA_BOTTLE, AttributionEventName::BUTTON_EXTRA_BOTTLE},
    {AttributionToken::BUTTON_UNDO, AttributionEventName::BUTTON_UNDO},
    {AttributionToken::BUTTON_RESTART, AttributionEventName::BUTTON_RESTART},
    {AttributionToken::BUTTON_MENU, AttributionEventName::BUTTON_MENU},
    {AttributionToken::GAME_STATS, AttributionEventName::GAME_STATS},
    {AttributionToken::GDPR_SEEN, AttributionEventName::GDPR_SEEN},
    {AttributionToken::GDPR_PASSED, AttributionEventName::GDPR_PASSED},
    {AttributionToken::MONETIZATION_AD_REVENUE, AttributionEventName::MONETIZATION_AD_REVENUE},
    {AttributionToken::MONETIZATION_AD_NOT_SHOWN, AttributionEventName::MONETIZATION_AD_NOT_SHOWN},
    {AttributionToken::RETURN_FROM_BACKGROUND, AttributionEventName::RETURN_FROM_BACKGROUND},
    {AttributionToken::PUSH_OPENED, AttributionEventName::PUSH_OPENED},
}};

namespace QX {

struct AnalyticsService {
  // The ad format as the analytics events name it; "none" for a value outside the list.
  static const char* GetAdsType(AdvertisingType type) {
    // There is no default branch, so compilers that check enum switches can warn when a new format
    // is left out.
    switch (type) {
      case AdvertisingType::Banner:
        return AttributionValuePartnerParameter::TYPE_ADS_BANNER;
      case AdvertisingType::Interstitial:
        return AttributionValuePartnerParameter::TYPE_ADS_INTERSTITIAL;
      case AdvertisingType::Rewarded:
        return AttributionValuePartnerParameter::TYPE_ADS_REWARDED_VIDEO;
    }
    // Reached by a value cast from outside the list: 3, for example, gives "none".
    return AttributionValuePartnerParameter::TYPE_ADS_NONE;
  }
};

}  // namespace QX
}  // namespace Lumivar
