// A scene with the desktop ad stand-in and the ad wrapper over it, driven at 60 frames per
// second; the analytics reports and the wrapper's events are recorded.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/device/reachability.h"
#include "monetisation/ads/ads.h"
#include "monetisation/ads/ads_analytics.h"
#include "platform/ads/desktop_ad_mediation_sdk.h"
#include "tests/presentation/scene_fixture.h"

namespace AdsTest {

class AdsFixture : public PresentationTest::SceneFixture {
 protected:
  AdsFixture() : AdsFixture(Lumivar::DesktopAdMediationSdk::Settings()) {}
  // Members are built in declaration order, whatever this list says: reachability first, then the
  // SDK that takes its address, then the wrapper that takes both.
  explicit AdsFixture(Lumivar::DesktopAdMediationSdk::Settings settings)
      : sdk(scene.Root(), &reachability, std::move(settings)),
        ads(scene.CreateNode("Ads").AddComponent<Lumivar::Ads>(sdk, &reachability)) {
    using Lumivar::Ads;
    events += Lumivar::AdsAnalytics::OnReport.Attach(
        [this](const Lumivar::AdsAnalyticsReport& report) { reports.push_back(report); });
    events += Ads::OnError.Attach([this](Ads::ErrorType error) { errors.push_back(error); });
    events += Ads::OnRewardedAdDispayedReward.Attach([this] { ++rewards; });
    events += Ads::OnInterstitialAdDispayed.Attach([this] { ++interstitialsClosed; });
    events += Ads::OnMonetizationAdRevenue.Attach(
        [this](const std::string& format, const std::string& network, double revenue, const std::string& placement) {
          revenues.push_back({format, network, revenue, placement});
        });
    Frame();
  }

  // Starts the SDK and waits until both full-screen ads are loaded (or failed once).
  void StartAds() {
    ads.Initialize("", "", "");
    // Loading follows initialization, so the two delays add up; the extra 0.1 s leaves about six
    // frames of slack. Reading the delays from the SDK keeps the wait right for custom settings.
    RunUntil(Now() + sdk.GetSettings().initializeDelay + sdk.GetSettings().loadDelay + 0.1);
  }
  // Returns copies in the order reported, so a list taken earlier does not grow with later
  // reports.
  std::vector<Lumivar::AdsAnalyticsReport> NotShown() const {
    std::vector<Lumivar::AdsAnalyticsReport> found;
    for (const auto& report : reports) {
      if (report.name == "monetization_ad_not_shown") found.push_back(report);
    }
    return found;
  }

  // The field order must match the braces in the revenue handler: format and network are both
  // strings, so swapping them would still compile.
  struct Revenue {
    std::string format, network;
    double revenue;
    std::string placement;
  };

  Engine::ManualReachability reachability;
  Lumivar::DesktopAdMediationSdk sdk;
  Lumivar::Ads& ads;
  std::vector<Lumivar::AdsAnalyticsReport> reports;
  std::vector<Lumivar::Ads::ErrorType> errors;
  std::vector<Revenue> revenues;
  int rewards = 0;
  int interstitialsClosed = 0;
  // Declared last and therefore destroyed first, while the lists and counters its handlers write
  // to through the captured this still exist.
  Common::Subscriptions events;
};

}  // namespace AdsTest
