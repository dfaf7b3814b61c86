/*
 * Wraps the mediation SDK for banner, interstitial and rewarded ads. Initialize starts the SDK,
 * and its ready event subscribes the ad callbacks and sets the flag that the load, show and banner
 * calls test first. From then on the SDK's events drive the state: a load resets a format's
 * counters, a failed full-screen load schedules a retry, and a hidden full-screen ad loads the
 * next one. Each format keeps its last error, network and count of reports in a FormatState, from
 * which the not-shown analytics are built; revenue goes out as an event.
 */
#include "monetisation/ads/ads.h"

#include <algorithm>

#include "engine/scene/scene.h"
#include "flow/config/config.h"
#include "flow/devlog/dev_log.h"
#include "monetisation/ads/ads_analytics.h"

namespace Lumivar {

Ads::Ads(IAdMediationSdk& sdkToUse, const Engine::IReachability* reachabilityToUse)
    : sdk(sdkToUse), reachability(reachabilityToUse) {
  // One wrapper per process: a new one starts from a clean shared state.
  instance = this;
  isAdsWillDisplayed = false;
  _placementInterstitial.clear();
  _placementRewarded.clear();
}

Ads::~Ads() {
  // Only the registered wrapper clears the pointer, so destroying an older one leaves a newer one
  // registered.
  if (instance == this) instance = nullptr;
}

void Ads::Initialize(const std::string& interstitialAdUnitId, const std::string& rewardedAdUnitId,
                     const std::string& bannerAdUnitId) {
  // Later calls are ignored, even with other unit ids; an empty id falls back to the one in
  // Config.
  if (_isInitialize) return;
  _interstitialAdUnitId = interstitialAdUnitId.empty() ? Config::INTERSTITIAL_AD_UNIT_ID : interstitialAdUnitId;
  _rewardedAdUnitId = rewardedAdUnitId.empty() ? Config::REWARDED_AD_UNIT_ID : rewardedAdUnitId;
  _bannerAdUnitId = bannerAdUnitId.empty() ? Config::BANNER_AD_UNIT_ID : bannerAdUnitId;
  // Attached before InitializeSdk, so an SDK that reports ready during that call is still heard.
  initialized = sdk.OnSdkInitialized.Attach([this] { OnSdkInitialized(); });
  sdk.SetCreativeDebuggerEnabled(true);
  sdk.SetSdkKey(Config::AD_SDK_KEY);
  sdk.InitializeSdk();
  _isInitialize = true;
  DevLog::Log(DebugLogType::Ads, "Ads: SDK initialisation started");
}

void Ads::OnSdkInitialized() {
  initialized.Reset();
  // The flag must be set before the loads below, which do nothing without it, and the callbacks
  // are attached first so that their results are received. OnInitialized comes last, when
  // listeners can already load and show.
  isSdkInitialized = true;
  sdk.SetMuted(true);
  SubscribeBanner();
  SubscribeInterstitial();
  SubscribeRewarded();
  if (_isRewardCache) LoadRewardedAd();
  if (_isInterCache) LoadInterstitial();
  DevLog::Log(DebugLogType::Ads, "Ads: SDK initialised");
  OnInitialized.Raise();
}

void Ads::SubscribeBanner() {
  callbacks += sdk.Banner.OnLoaded.Attach([this](const std::string&, const AdInfo& ad) {
    banner.countInRow = 0;
    banner.networkName = ad.networkName;
    bannerAdLoaded = true;
    // Only a banner whose show was asked for becomes Shown; one hidden while loading stays Hidden,
    // with bannerAdLoaded remembering the load for the next ShowBanner.
    if (bannerState == BannerState::Waiting) bannerState = BannerState::Shown;
    OnBannerAdLoaded.Raise();
  });
  callbacks += sdk.Banner.OnLoadFailed.Attach([this](const std::string&, const AdErrorInfo& error) {
    banner.errorCode = error.code;
    banner.networkName.clear();
    // A failed banner load is reported at once and not retried here, unlike the full-screen
    // formats, which report when an ad cannot be shown.
    SendMonetizationAdNotShownAnalytics(BANNER_PLACEMENT, AdvertisingType::Banner);
  });
  callbacks += sdk.Banner.OnRevenuePaid.Attach([this](const std::string&, const AdInfo& ad) {
    SendAdRevenueAnalytics(AdvertisingType::Banner, ad.networkName, ad.revenue, BANNER_PLACEMENT);
  });
}

// Loaded and load-failed of a full-screen format: a success resets the attempts and the count in
// row, a failure is retried.
void Ads::SubscribeLoads(FullScreenAdCallbacks& events, AdvertisingType type, int& retryAttempt,
                         Common::Event<>& loaded) {
  // The callbacks keep references to this format's members, so they must not outlive the wrapper.
  // The type must be one State knows, because its pointer is dereferenced.
  FormatState& state = *State(type);
  callbacks += events.OnLoaded.Attach([&state, &retryAttempt, &loaded](const std::string&, const AdInfo& ad) {
    retryAttempt = 0;
    state.countInRow = 0;
    state.networkName = ad.networkName;
    loaded.Raise();
  });
  callbacks +=
      events.OnLoadFailed.Attach([this, &state, &retryAttempt, type](const std::string&, const AdErrorInfo& error) {
        // Counted before scheduling, so the first failure passes 1 and waits 2 seconds; a
        // successful load sets it back to 0.
        ++retryAttempt;
        state.errorCode = error.code;
        state.networkName.clear();
        ScheduleRetry(type, retryAttempt);
      });
}

void Ads::SubscribeInterstitial() {
  auto& events = sdk.Interstitial;
  SubscribeLoads(events, AdvertisingType::Interstitial, _interstitialRetryAttempt, OnInterstitialAdLoaded);
  callbacks += events.OnDisplayFailed.Attach([this](const std::string&, const AdErrorInfo& error, const AdInfo& ad) {
    isAdsWillDisplayed = false;
    interstitial.errorCode = error.code;
    interstitial.networkName = ad.networkName;
    SendMonetizationAdNotShownAnalytics(_placementInterstitial, AdvertisingType::Interstitial);
  });
  callbacks += events.OnHidden.Attach([this](const std::string&, const AdInfo&) {
    isAdsWillDisplayed = false;
    OnInterstitialAdDispayed.Raise();
    LoadInterstitial();
  });
  callbacks += events.OnRevenuePaid.Attach([this](const std::string&, const AdInfo& ad) {
    SendAdRevenueAnalytics(AdvertisingType::Interstitial, ad.networkName, ad.revenue, _placementInterstitial);
  });
}

void Ads::SubscribeRewarded() {
  auto& events = sdk.Rewarded;
  SubscribeLoads(events, AdvertisingType::Rewarded, _rewardedRetryAttempt, OnRewardedAdLoaded);
  callbacks += events.OnDisplayFailed.Attach([this](const std::string&, const AdErrorInfo& error, const AdInfo& ad) {
    isAdsWillDisplayed = false;
    rewarded.errorCode = error.code;
    rewarded.networkName = ad.networkName;
    SendMonetizationAdNotShownAnalytics(_placementRewarded, AdvertisingType::Rewarded);
    OnError.Raise(ErrorType::NoAds);
  });
  callbacks += events.OnReceivedReward.Attach([this](const std::string&, const AdInfo&) {
    // Remembered until OnHidden, which uses it to tell a rewarded ad from one closed without a
    // reward.
    _isRewardReceived = true;
    OnRewardedAdDispayedReward.Raise();
  });
  callbacks += events.OnHidden.Attach([this](const std::string&, const AdInfo&) {
    isAdsWillDisplayed = false;
    // A close with no reward event before it raises NoReceived. The flag is cleared next so that
    // one reward does not count for the following ad.
    if (!_isRewardReceived) OnError.Raise(ErrorType::NoReceived);
    _isRewardReceived = false;
    LoadRewardedAd();
  });
  callbacks += events.OnRevenuePaid.Attach([this](const std::string&, const AdInfo& ad) {
    SendAdRevenueAnalytics(AdvertisingType::Rewarded, ad.networkName, ad.revenue, _placementRewarded);
  });
}

// 2, 4, 8, 8, … seconds: the delay doubles up to 2^MAX_RETRY_EXPONENT.
void Ads::ScheduleRetry(AdvertisingType type, int attempt) {
  // min caps the shift: with a limit of 3, attempt 2 gives 2^2 = 4 seconds and attempt 7 gives 2^3
  // = 8, and a long run of failures cannot shift past the width of int.
  const double delay = static_cast<double>(1 << std::min(MAX_RETRY_EXPONENT, attempt));
  auto& queue = Engine::TimerQueue::Of(GetScene());
  if (type == AdvertisingType::Interstitial) {
    interstitialRetry = queue.After(
        delay, [this] { Retry(AdvertisingType::Interstitial); }, "Ads.LoadInterstitial", Engine::TimerKind::Background);
  } else {
    rewardedRetry = queue.After(
        delay, [this] { Retry(AdvertisingType::Rewarded); }, "Ads.LoadRewardedAd", Engine::TimerKind::Background);
  }
}

// Offline the load could only fail again: the retry waits for the network instead.
void Ads::Retry(AdvertisingType type) {
  const bool interstitialType = type == AdvertisingType::Interstitial;
  bool& waiting = interstitialType ? interstitialAwaitsNetwork : rewardedAwaitsNetwork;
  // Written on both paths: offline it arms OnUpdate to try again, online it clears the flag so
  // that the load starts once and not on each update.
  waiting = !IsOnline();
  if (waiting) {
    DevLog::Log(DebugLogType::Ads, std::string("Ads: the ") + (interstitialType ? "interstitial" : "rewarded ad") +
                                       " load waits for the network");
    return;
  }
  if (interstitialType) {
    LoadInterstitial();
  } else {
    LoadRewardedAd();
  }
}

void Ads::OnUpdate() {
  // Leaves early when nothing waits, so the network is asked only while a retry is pending.
  if (!interstitialAwaitsNetwork && !rewardedAwaitsNetwork) return;
  if (!IsOnline()) return;
  if (interstitialAwaitsNetwork) Retry(AdvertisingType::Interstitial);
  if (rewardedAwaitsNetwork) Retry(AdvertisingType::Rewarded);
}

bool Ads::IsRetryWaitingForNetwork(AdvertisingType type) const {
  if (type == AdvertisingType::Interstitial) return interstitialAwaitsNetwork;
  if (type == AdvertisingType::Rewarded) return rewardedAwaitsNetwork;
  return false;
}

bool Ads::IsOnline() const {
  // Without a reachability source the device counts as online, so a retry does not wait and a
  // rewarded show with no ad ready reports NoAds.
  return !reachability || reachability->Current() != Engine::NetworkReachability::NotReachable;
}

bool Ads::CreateBanner(const std::string& placement) {
  if (!isSdkInitialized) return false;
  sdk.CreateBanner(_bannerAdUnitId, BannerPosition::BottomCenter);
  sdk.SetBannerPlacement(_bannerAdUnitId, placement);
  // A new banner counts as hidden and not loaded, so a ShowBanner before its load event gives
  // Waiting.
  bannerState = BannerState::Hidden;
  bannerAdLoaded = false;
  return true;
}

bool Ads::ShowBanner() {
  if (!isSdkInitialized) return false;
  sdk.ShowBanner(_bannerAdUnitId);
  // None means no banner was created, and showing does not change that.
  if (bannerState != BannerState::None) bannerState = bannerAdLoaded ? BannerState::Shown : BannerState::Waiting;
  return true;
}

bool Ads::HideBanner() {
  if (!isSdkInitialized) return false;
  sdk.HideBanner(_bannerAdUnitId);
  if (bannerState != BannerState::None) bannerState = BannerState::Hidden;
  return true;
}

bool Ads::DestroyBanner() {
  if (!isSdkInitialized) return false;
  sdk.DestroyBanner(_bannerAdUnitId);
  bannerState = BannerState::None;
  bannerAdLoaded = false;
  return true;
}

void Ads::LoadInterstitial() {
  if (isSdkInitialized && !sdk.IsInterstitialReady(_interstitialAdUnitId)) sdk.LoadInterstitial(_interstitialAdUnitId);
}

bool Ads::IsInterstitialReady() const { return isSdkInitialized && sdk.IsInterstitialReady(_interstitialAdUnitId); }

void Ads::ShowInterstitial(const std::string& placement) {
  if (!isSdkInitialized) return;
  if (IsInterstitialReady()) {
    // The flag and the placement are stored before the SDK call, because its callbacks read the
    // placement for their analytics and clear the flag.
    isAdsWillDisplayed = true;
    currentAdvertisingType = AdvertisingType::Interstitial;
    _placementInterstitial = placement;
    sdk.ShowInterstitial(_interstitialAdUnitId, placement);
    return;
  }
  // With nothing ready the show is given up, not postponed; the load serves a later call.
  LoadInterstitial();
  SendMonetizationAdNotShownAnalytics(placement, AdvertisingType::Interstitial);
}

void Ads::LoadRewardedAd() {
  if (isSdkInitialized && !sdk.IsRewardedAdReady(_rewardedAdUnitId)) sdk.LoadRewardedAd(_rewardedAdUnitId);
}

bool Ads::IsRewardedAdReady() const { return isSdkInitialized && sdk.IsRewardedAdReady(_rewardedAdUnitId); }

void Ads::ShowRewardedAd(const std::string& placement) {
  if (!isSdkInitialized) return;
  if (IsRewardedAdReady()) {
    isAdsWillDisplayed = true;
    currentAdvertisingType = AdvertisingType::Rewarded;
    _placementRewarded = placement;
    sdk.ShowRewardedAd(_rewardedAdUnitId, placement);
    return;
  }
  // Offline no load is tried and listeners hear NoInternet; online a load starts for next time and
  // the error is NoAds. Both cases are reported to analytics.
  ErrorType error = ErrorType::NoInternet;
  if (IsOnline()) {
    LoadRewardedAd();
    error = ErrorType::NoAds;
  }
  SendMonetizationAdNotShownAnalytics(placement, AdvertisingType::Rewarded);
  OnError.Raise(error);
}

void Ads::ConsentGDPR() { sdk.SetHasUserConsent(true); }
void Ads::DeniedGDPR() { sdk.SetHasUserConsent(false); }
void Ads::ShowMediationDebugger() {
  if (isSdkInitialized) sdk.ShowMediationDebugger();
}

Ads::FormatState* Ads::State(AdvertisingType type) {
  // Shares the switch of the const overload; casting const away is valid because this overload
  // runs on a non-const object.
  return const_cast<FormatState*>(static_cast<const Ads*>(this)->State(type));
}

const Ads::FormatState* Ads::State(AdvertisingType type) const {
  switch (type) {
    case AdvertisingType::Banner:
      return &banner;
    case AdvertisingType::Interstitial:
      return &interstitial;
    case AdvertisingType::Rewarded:
      return &rewarded;
  }
  return nullptr;
}

int Ads::GetErrorCode(AdvertisingType type) const {
  const FormatState* state = State(type);
  return state ? state->errorCode : 0;
}

std::string Ads::GetNetworkName(AdvertisingType type) const {
  const FormatState* state = State(type);
  return state ? state->networkName : std::string();
}

int Ads::GetCountInRow(AdvertisingType type) {
  FormatState* state = State(type);
  // Reading also counts: the old value is returned and the stored one grows, so from 0 the calls
  // give 0, 1, 2 until a load resets it.
  return state ? state->countInRow++ : 0;
}

int Ads::RetryAttempt(AdvertisingType type) const {
  switch (type) {
    case AdvertisingType::Interstitial:
      return _interstitialRetryAttempt;
    case AdvertisingType::Rewarded:
      return _rewardedRetryAttempt;
    case AdvertisingType::Banner:
      break;
  }
  return 0;
}

std::string Ads::GetReason(int errorCode) {
  switch (errorCode) {
    case -5209:
      return "internal_error";
    case -5205:
      return "ad_not_ready";
    case -5201:
      return "no_fill";
    case -5200:
      return "unspecified_error";
    case -5001:
      return "internal";
    case 100:
      return "io_exception";
    case 103:
      return "no_network";
    case 204:
      return "empty_cache";
    case 400:
      return "rv_unknown_server_error";
    default:
      // Codes outside the table, 0 included, become the general "error".
      return "error";
  }
}

// With a stored network "N", the first report since a load carries count 0 and "N", the next
// carries 1 and an empty name.
void Ads::SendMonetizationAdNotShownAnalytics(const std::string& placement, AdvertisingType type) {
  const int errorCode = GetErrorCode(type);
  const int countInRow = GetCountInRow(type);
  // After the first report since a load, the network that served last is no longer news.
  const std::string network = countInRow >= 1 ? std::string() : GetNetworkName(type);
  AdsAnalytics::MonetizationAdNotShown(placement, countInRow, GetReason(errorCode), AdsAnalytics::GetAdsType(type),
                                       network, errorCode);
}

void Ads::SendAdRevenueAnalytics(AdvertisingType type, const std::string& networkName, double revenue,
                                 const std::string& placement) {
  // Zero or negative revenue raises no event, so listeners are not sent empty amounts.
  if (revenue <= 0) return;
  const char* format = "";
  switch (type) {
    case AdvertisingType::Banner:
      format = TYPE_ADS_IMPR_BANNER;
      break;
    case AdvertisingType::Interstitial:
      format = TYPE_ADS_IMPR_INTERSTITIAL;
      break;
    case AdvertisingType::Rewarded:
      format = TYPE_ADS_IMPR_REWARD;
      break;
  }
  OnMonetizationAdRevenue.Raise(format, networkName, revenue, placement);
}

const char* ToString(Ads::ErrorType error) {
  switch (error) {
    case Ads::ErrorType::NoAds:
      return "NoAds";
    case Ads::ErrorType::NoReceived:
      return "NoReceived";
    case Ads::ErrorType::NoInternet:
      return "NoInternet";
  }
  return "Unknown";
}

const char* ToString(Ads::BannerState state) {
  switch (state) {
    case Ads::BannerState::None:
      return "none";
    case Ads::BannerState::Shown:
      return "shown";
    case Ads::BannerState::Hidden:
      return "hidden";
    case Ads::BannerState::Waiting:
      return "waiting";
  }
  return "none";
}

}  // namespace Lumivar
