/*
 * Reports ads, consent and the message pop-up as JSON for the automation dump, and passes the ads
 * command on to the desktop ad network. Parts of the scene that are absent give default values, so
 * the ads and consent objects keep the same keys in each dump. AdsState is the one function here
 * that carries something between calls: the caller's shownSeen counter.
 */
#include "app/automation/ads_dump.h"

#include <cmath>

#include "app/stand_ins.h"
#include "engine/ui/text.h"
#include "monetisation/ads/ads.h"
#include "monetisation/ads/ads_init.h"
#include "monetisation/consent/ui_gdpr_view.h"
#include "platform/ads/desktop_ad_mediation_sdk.h"
#include "presentation/ui_pop_up_view.h"

namespace Lumivar::Automation {

using nlohmann::ordered_json;

ordered_json AdsState(const GameScene& game, std::size_t& shownSeen) {
  const Ads* ads = Ads::Instance();
  ordered_json state;
  state["sdkInitialized"] = ads && ads->IsSdkInitialized();
  state["interstitialReady"] = ads && ads->IsInterstitialReady();
  state["rewardedReady"] = ads && ads->IsRewardedAdReady();
  state["willDisplay"] = Ads::IsAdsWillDisplayed();
  state["banner"] = ToString(ads ? ads->Banner() : Ads::BannerState::None);
  ordered_json showing = nullptr;
  ordered_json shown = ordered_json::array();
  double secondsLeft = 0;
  if (const auto* sdk = game.standIns ? &game.standIns->ads : nullptr) {
    if (sdk->Showing()) showing = ToString(*sdk->Showing());
    // Rounded to tenths: 4.27 becomes 42.7, then 43, then 4.3.
    secondsLeft = std::round(sdk->SecondsLeft() * 10) / 10;
    const auto& all = sdk->ShownAds();
    // A counter beyond the end cannot belong to this list, so reporting starts again from its
    // first entry.
    if (shownSeen > all.size()) shownSeen = 0;
    // With shownSeen at 3 and five shows in the list, entries 3 and 4 are reported and the counter
    // moves to 5.
    for (std::size_t i = shownSeen; i < all.size(); ++i) {
      shown.push_back({{"format", ToString(all[i].format)}, {"placement", all[i].placement}});
    }
    shownSeen = all.size();
  } else if (ads && Ads::IsAdsWillDisplayed()) {
    // Without the desktop network only the kind of ad is known here: secondsLeft stays 0 and the
    // shown list stays empty.
    showing = ads->CurrentAdvertisingType() == AdvertisingType::Rewarded ? "rewarded" : "interstitial";
  }
  state["showing"] = std::move(showing);
  state["secondsLeft"] = secondsLeft;
  const AdsInit* policy = game.adsInit;
  // Clamped so that a cooldown that has run below zero reads as 0.
  state["cooldowns"] = {{"inter", policy ? std::max(0.0f, policy->CurrentInterCooldownTime()) : 0.0f},
                        {"interByReward", policy ? std::max(0.0f, policy->CurrentInterByRewardCooldownTime()) : 0.0f}};
  state["shown"] = std::move(shown);
  return state;
}

ordered_json ConsentState(const GameScene& game) {
  ordered_json state;
  const auto* kit = game.consentKit;
  state["status"] = kit ? Tavrin::Consent::ToString(kit->GetConsentStatus()) : "Unknown";
  state["applicable"] = kit && kit->IsGdprApplicable();
  const std::string form = game.gdprView ? game.gdprView->ShownForm() : std::string();
  // An empty form name means no form is up and is written as null, not as an empty string.
  state["screen"] = form.empty() ? ordered_json(nullptr) : ordered_json(form);
  return state;
}

ordered_json MessageState(const GameScene& game) {
  const UIPopUpView* popUp = game.popUpView;
  if (!popUp || !popUp->IsShown() || !popUp->messageText) return nullptr;
  return popUp->messageText->text;
}

std::string AdsCommand(const GameScene& game, const std::vector<std::string>& args) {
  DesktopAdMediationSdk* sdk = game.standIns ? &game.standIns->ads : nullptr;
  if (!sdk) return "no desktop ad network in this game";
  // The argument count must match exactly, so "fill on" with an extra word gets the usage text and
  // changes nothing.
  if (args.size() == 2 && args[0] == "fill" && (args[1] == "on" || args[1] == "off")) {
    sdk->SetFill(args[1] == "on");
    return {};
  }
  if (args.size() == 1 && args[0] == "fail-display") {
    sdk->FailNextDisplay();
    return {};
  }
  return "ads takes 'fill on', 'fill off' or 'fail-display'";
}

}  // namespace Lumivar::Automation
