// Ads: the one component through which the game talks to the ad mediation SDK. It starts the
// SDK once, keeps one interstitial and one rewarded ad loaded, shows the bottom banner on
// request, retries failed loads after 2, 4, 8, 8, … seconds, remembers per format the last
// error code, the network that served (or failed) and how many ad-not-shown reports were sent
// since the last successful load, and turns each SDK callback into one of its own events and
// into the ad-not-shown and ad-revenue reports. The ad policy (AdsInit) alone decides when.
//
// Contract:
// - Initialize runs once; later calls change nothing (not even the unit ids). An empty unit id
//   stands for the configured one of its format.
// - Until the SDK reports that it is initialised every operation does nothing and readiness
//   answers false; no report is sent.
// - IsAdsWillDisplayed() is true from a successful show call until that ad closes or fails to
//   display; nothing else clears it.
// - A rewarded ad grants its reward (OnRewardedAdDispayedReward) only when the SDK says so;
//   closed without it, OnError(NoReceived). Each rewarded ad is judged on its own.
// - Retries are timers on the engine's timer queue (the frame loop's clock) and end with the
//   component. A retry that falls due while the device is offline waits for the network and
//   loads once it is back (the reachability is looked at every frame): an offline device is not
//   asked to load every 8 seconds for nothing.
// - Banner() is what the player sees: Waiting while the banner is asked to show and no ad has
//   loaded into it yet (nothing is drawn), Shown once one has.
// - The events are process-wide (there is one wrapper); all of it runs on the main thread.
#pragma once

#include <memory>
#include <string>

#include "common/event.h"
#include "engine/device/reachability.h"
#include "engine/scene/component.h"
#include "engine/scene/timer_queue.h"
#include "monetisation/advertising_type.h"
#include "platform/ads/ad_mediation_sdk.h"

namespace Lumivar {

class Ads : public Engine::Component {
 public:
  enum class ErrorType { NoAds = 0, NoReceived = 1, NoInternet = 2 };
  enum class BannerState { None, Shown, Hidden, Waiting };

  static constexpr const char* TYPE_ADS_IMPR_BANNER = "ad_impr_ban";
  static constexpr const char* TYPE_ADS_IMPR_INTERSTITIAL = "ad_impr_int";
  static constexpr const char* TYPE_ADS_IMPR_REWARD = "ad_impr_rev";
  static constexpr const char* BANNER_PLACEMENT = "gameplay_bottom";
  static constexpr int MAX_RETRY_EXPONENT = 3;

  // `reachability` null counts as online.
  Ads(IAdMediationSdk& sdk, const Engine::IReachability* reachability);
  ~Ads() override;

  static Ads* Instance() { return instance; }
  static bool IsAdsWillDisplayed() { return isAdsWillDisplayed; }

  static inline Common::Event<> OnInitialized;
  static inline Common::Event<> OnBannerAdLoaded;
  static inline Common::Event<> OnInterstitialAdLoaded;
  // Raised when an interstitial has closed.
  static inline Common::Event<> OnInterstitialAdDispayed;
  static inline Common::Event<> OnRewardedAdLoaded;
  // Raised when a rewarded ad grants its reward.
  static inline Common::Event<> OnRewardedAdDispayedReward;
  static inline Common::Event<const std::string&, const std::string&, double, const std::string&>
      OnMonetizationAdRevenue;
  static inline Common::Event<ErrorType> OnError;

  void Initialize(const std::string& interstitialAdUnitId, const std::string& rewardedAdUnitId,
                  const std::string& bannerAdUnitId);
  bool IsInitializeCalled() const { return _isInitialize; }
  bool IsSdkInitialized() const { return isSdkInitialized; }
  AdvertisingType CurrentAdvertisingType() const { return currentAdvertisingType; }

  bool CreateBanner(const std::string& placement);
  bool ShowBanner();
  bool HideBanner();
  bool DestroyBanner();
  BannerState Banner() const { return bannerState; }
  // An ad has loaded into the banner since it was created (the SDK keeps showing the last one).
  bool IsBannerAdLoaded() const { return bannerAdLoaded; }

  void LoadInterstitial();
  bool IsInterstitialReady() const;
  void ShowInterstitial(const std::string& placement);
  void LoadRewardedAd();
  bool IsRewardedAdReady() const;
  void ShowRewardedAd(const std::string& placement);

  void ConsentGDPR();
  void DeniedGDPR();
  void ShowMediationDebugger();

  // 0 / empty for a value outside AdvertisingType.
  int GetErrorCode(AdvertisingType type) const;
  std::string GetNetworkName(AdvertisingType type) const;
  // The count before this call; the stored count goes up by one (no change outside the enum).
  int GetCountInRow(AdvertisingType type);
  static std::string GetReason(int errorCode);

  void SendMonetizationAdNotShownAnalytics(const std::string& placement, AdvertisingType type);
  void SendAdRevenueAnalytics(AdvertisingType type, const std::string& networkName, double revenue,
                              const std::string& placement);

  // The unit ids in force (read-outs for tests and the debug panel; never logged).
  const std::string& InterstitialAdUnitId() const { return _interstitialAdUnitId; }
  const std::string& RewardedAdUnitId() const { return _rewardedAdUnitId; }
  const std::string& BannerAdUnitId() const { return _bannerAdUnitId; }
  // Consecutive load failures of a full-screen format.
  int RetryAttempt(AdvertisingType type) const;
  // A retry of a full-screen format fell due offline and waits for the network.
  bool IsRetryWaitingForNetwork(AdvertisingType type) const;

  std::string TypeName() const override { return "Ads"; }

 protected:
  void OnUpdate() override;

 private:
  // The per-format record the reports read.
  struct FormatState {
    int errorCode = 0;
    std::string networkName;
    int countInRow = 0;
  };
  FormatState* State(AdvertisingType type);
  const FormatState* State(AdvertisingType type) const;

  void OnSdkInitialized();
  void SubscribeBanner();
  void SubscribeLoads(FullScreenAdCallbacks& events, AdvertisingType type, int& retryAttempt, Common::Event<>& loaded);
  void SubscribeInterstitial();
  void SubscribeRewarded();
  void ScheduleRetry(AdvertisingType type, int attempt);
  void Retry(AdvertisingType type);
  bool IsOnline() const;

  static inline Ads* instance = nullptr;
  static inline bool isAdsWillDisplayed = false;
  static inline std::string _placementInterstitial;
  static inline std::string _placementRewarded;

  IAdMediationSdk& sdk;
  const Engine::IReachability* reachability;
  std::string _interstitialAdUnitId;
  std::string _rewardedAdUnitId;
  std::string _bannerAdUnitId;
  bool _isInitialize = false;
  bool isSdkInitialized = false;
  bool _isRewardCache = true;
  bool _isInterCache = true;
  bool _isRewardReceived = false;
  AdvertisingType currentAdvertisingType = AdvertisingType::Banner;
  BannerState bannerState = BannerState::None;
  bool bannerAdLoaded = false;
  bool interstitialAwaitsNetwork = false;
  bool rewardedAwaitsNetwork = false;
  FormatState banner, interstitial, rewarded;
  int _interstitialRetryAttempt = 0;
  int _rewardedRetryAttempt = 0;
  Engine::TimerHandle interstitialRetry, rewardedRetry;
  Common::Subscription initialized;
  Common::Subscriptions callbacks;
};

const char* ToString(Ads::ErrorType error);
const char* ToString(Ads::BannerState state);

}  // namespace Lumivar
