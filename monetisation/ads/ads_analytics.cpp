/*
 * Sends the ad and consent reports out and then echoes each one on OnReport. The ad-not-shown,
 * revenue and GDPR reports go to the attribution service and then the analytics service, while the
 * continue and refresh button reports go to the analytics service alone. Numbers reach the
 * services as numbers and become text just for the echo. WhenAttributionReady lets a caller hold
 * work back until the attribution manager has started.
 */
#include "monetisation/ads/ads_analytics.h"

#include <fmt/format.h>

#include "monetisation/analytics/analytics_names.h"
#include "monetisation/analytics/analytics_sdk_send_event.h"
#include "monetisation/analytics/attribution_manager.h"
#include "monetisation/analytics/attribution_send_event.h"

namespace Lumivar {
namespace {

void Published(AdsAnalyticsReport report) { AdsAnalytics::OnReport.Raise(report); }

}  // namespace

// Searches in sending order, so the first match wins if a name occurs twice.
std::string AdsAnalyticsReport::Get(const std::string& key) const {
  for (const auto& [name, value] : parameters) {
    if (name == key) return value;
  }
  return {};
}

std::string AdsAnalytics::GetAdsType(AdvertisingType type) { return QX::AnalyticsService::GetAdsType(type); }

void AdsAnalytics::MonetizationAdNotShown(const std::string& placement, int countInRow, const std::string& reason,
                                          const std::string& type, const std::string& network, int errorCode) {
  AttributionSendEvent::MonetizationAdNotShown(placement, countInRow, reason, type, network, errorCode);
  AnalyticsSdkSendEvent::MonetizationAdNotShown(placement, countInRow, reason, type, network, errorCode);
  Published({"monetization_ad_not_shown",
             {{"placement", placement},
              {"count_in_row", std::to_string(countInRow)},
              {"reason", reason},
              {"type", type},
              {"network", network},
              {"error_code", std::to_string(errorCode)}}});
}

void AdsAnalytics::MonetizationAdRevenue(double revenue, const std::string& network, const std::string& adFormat,
                                         int levelId, const std::string& placement) {
  // The attribution call takes no level id; the analytics call and the published copy carry it.
  AttributionSendEvent::MonetizationAdRevenue(revenue, network, adFormat, placement);
  AnalyticsSdkSendEvent::MonetizationAdRevenue(revenue, network, adFormat, levelId, placement);
  // The revenue uses fmt's shortest exact form because std::to_string keeps six decimals:
  // 0.0000004 would turn into 0.000000, while this gives 4e-07.
  Published({"monetization_ad_revenue",
             {{"network", network},
              {"ad_format", adFormat},
              {"value", fmt::format("{}", revenue)},
              {"currency", "USD"},
              {"level", std::to_string(levelId)},
              {"placement", placement}}});
}

void AdsAnalytics::ContinueButtonAds(const std::string& levelId) {
  AnalyticsSdkSendEvent::ContinueButtonAds(levelId);
  Published({"continue_button_ads", {{"level", levelId}}});
}

void AdsAnalytics::RefreshButtonAds(const std::string& levelId) {
  AnalyticsSdkSendEvent::RefreshButtonAds(levelId);
  Published({"refresh_button_ads", {{"level", levelId}}});
}

void AdsAnalytics::GdprSeen() {
  AttributionSendEvent::GdprSeen();
  AnalyticsSdkSendEvent::GdprSeen();
  Published({"gdpr_seen", {{"status", "Seen"}}});
}

void AdsAnalytics::GdprPassed(const std::string& status) {
  AttributionSendEvent::GdprPassed(status);
  AnalyticsSdkSendEvent::GdprPassed(status);
  Published({"gdpr_passed", {{"status", status}}});
}

void AdsAnalytics::WhenAttributionReady(std::function<void()> action) {
  if (!action) return;
  AttributionManager* manager = AttributionManager::instance;
  if (!manager || manager->Initialized()) {
    action();
    return;
  }
  // One answer is enough: the handler lets go of itself when it runs.
  auto subscription = std::make_shared<Common::Subscription>();
  *subscription = manager->OnInitialized.Attach([subscription, action = std::move(action)] {
    // The handler holds the shared pointer to its own subscription, a cycle that would keep it
    // attached. Moving the subscription into a local breaks the cycle and ends it at scope exit,
    // after action has returned.
    Common::Subscription self = std::move(*subscription);
    action();
  });
}

}  // namespace Lumivar
