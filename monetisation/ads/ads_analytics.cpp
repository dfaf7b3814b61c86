#include "monetisation/ads/ads_analytics.h"

#include <fmt/format.h>

#include "flow/dev_log.h"

namespace Lumivar {
namespace {

void Report(AdsAnalyticsReport report) {
  std::string line = report.name;
  for (const auto& [key, value] : report.parameters) line += " " + key + "=" + value;
  DevLog::Log(DebugLogType::Analytics, line);
  AdsAnalytics::OnReport.Raise(report);
}

}  // namespace

std::string AdsAnalyticsReport::Get(const std::string& key) const {
  for (const auto& [name, value] : parameters) {
    if (name == key) return value;
  }
  return {};
}

std::string AdsAnalytics::GetAdsType(AdvertisingType type) {
  switch (type) {
    case AdvertisingType::Banner: return "banner";
    case AdvertisingType::Interstitial: return "interstitial";
    case AdvertisingType::Rewarded: return "rewardedVideo";
  }
  return "none";
}

void AdsAnalytics::MonetizationAdNotShown(const std::string& placement, const std::string& countInRow,
                                          const std::string& reason, const std::string& type,
                                          const std::string& network, const std::string& errorCode) {
  Report({"monetization_ad_not_shown",
          {{"placement", placement},
           {"count_in_row", countInRow},
           {"reason", reason},
           {"type", type},
           {"network", network},
           {"error_code", errorCode}}});
}

void AdsAnalytics::MonetizationAdRevenue(double revenue, const std::string& network, const std::string& adFormat,
                                         int levelId, const std::string& placement) {
  Report({"monetization_ad_revenue",
          {{"network", network},
           {"ad_format", adFormat},
           {"value", fmt::format("{}", revenue)},
           {"currency", "USD"},
           {"level", std::to_string(levelId)},
           {"placement", placement}}});
}

void AdsAnalytics::ContinueButtonAds(const std::string& levelId) {
  Report({"continue_button_ads", {{"level", levelId}}});
}

void AdsAnalytics::RefreshButtonAds(const std::string& levelId) { Report({"refresh_button_ads", {{"level", levelId}}}); }

void AdsAnalytics::GdprSeen() { Report({"gdpr_seen", {{"status", "Seen"}}}); }

void AdsAnalytics::GdprPassed(const std::string& status) { Report({"gdpr_passed", {{"status", status}}}); }

void AdsAnalytics::WhenAttributionReady(std::function<void()> action) {
  if (action) action();
}

}  // namespace Lumivar
