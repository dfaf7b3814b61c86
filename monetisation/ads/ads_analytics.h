// AdsAnalytics: the one place where the ad wrapper, the ad policy and the consent screen report
// to the attribution and analytics services. Each report goes to the attribution service first,
// then to the analytics service (AttributionSendEvent, AnalyticsSdkSendEvent).
//
// Every report is also published on OnReport (tests, the automation mode), after it was sent,
// with the analytics service's parameters. All calls come from the main thread.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "common/event.h"
#include "monetisation/advertising_type.h"

namespace Lumivar {

struct AdsAnalyticsReport {
  std::string name;
  // Parameters in the order they are sent to the analytics service.
  std::vector<std::pair<std::string, std::string>> parameters;

  // The value of a parameter, or empty when it is not there.
  std::string Get(const std::string& key) const;
};

class AdsAnalytics {
 public:
  static inline Common::Event<const AdsAnalyticsReport&> OnReport;

  // "banner", "interstitial", "rewardedVideo"; "none" for anything else.
  static std::string GetAdsType(AdvertisingType type);

  static void MonetizationAdNotShown(const std::string& placement, int countInRow, const std::string& reason,
                                     const std::string& type, const std::string& network, int errorCode);
  static void MonetizationAdRevenue(double revenue, const std::string& network, const std::string& adFormat,
                                    int levelId, const std::string& placement);
  static void ContinueButtonAds(const std::string& levelId);
  static void RefreshButtonAds(const std::string& levelId);
  static void GdprSeen();
  static void GdprPassed(const std::string& status);

  // Runs `action` once the attribution service is started: at once when it is (or when there is
  // no attribution manager to wait for), else when it reports that it is.
  static void WhenAttributionReady(std::function<void()> action);
};

}  // namespace Lumivar
