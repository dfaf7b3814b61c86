// IAdMediationSdk: the ad mediation SDK as the game sees it — a platform interface of our own,
// shaped by what the ad wrapper (Ads) asks of a mediation service. platform/ads holds the
// desktop stand-in; a device build puts the store SDK behind the same interface.
//
// Contract:
// - Every call is made on the main thread and returns at once; answers come later through the
//   callbacks, on the main thread (an implementation whose SDK answers on its own threads hands
//   them over first).
// - Nothing but SetSdkKey, SetCreativeDebuggerEnabled, SetHasUserConsent and InitializeSdk may be
//   called before OnSdkInitialized has been raised.
// - Ad units are named by their unit id; placement names only label an impression.
// - A loaded full-screen ad is shown once: after it is hidden or fails to display it is gone,
//   and IsReady answers false until the next load succeeds.
#pragma once

#include <string>

#include "common/event.h"

namespace Lumivar {

// What the SDK tells about one ad: the network that served it and what its impression paid.
struct AdInfo {
  std::string adUnitId;
  std::string networkName;
  std::string placement;
  double revenue = 0;  // US dollars
};

struct AdErrorInfo {
  int code = 0;
  std::string message;
};

enum class BannerPosition { BottomCenter = 0 };

// The callbacks of one full-screen ad format. Rewarded ads also raise OnReceivedReward.
struct FullScreenAdCallbacks {
  Common::Event<const std::string&, const AdInfo&> OnLoaded;
  Common::Event<const std::string&, const AdErrorInfo&> OnLoadFailed;
  Common::Event<const std::string&, const AdInfo&> OnDisplayed;
  Common::Event<const std::string&, const AdErrorInfo&, const AdInfo&> OnDisplayFailed;
  Common::Event<const std::string&, const AdInfo&> OnHidden;
  Common::Event<const std::string&, const AdInfo&> OnRevenuePaid;
  Common::Event<const std::string&, const AdInfo&> OnReceivedReward;
};

struct BannerAdCallbacks {
  Common::Event<const std::string&, const AdInfo&> OnLoaded;
  Common::Event<const std::string&, const AdErrorInfo&> OnLoadFailed;
  Common::Event<const std::string&, const AdInfo&> OnRevenuePaid;
};

class IAdMediationSdk {
 public:
  virtual ~IAdMediationSdk() = default;

  Common::Event<> OnSdkInitialized;
  BannerAdCallbacks Banner;
  FullScreenAdCallbacks Interstitial;
  FullScreenAdCallbacks Rewarded;

  virtual void SetSdkKey(const std::string& key) = 0;
  virtual void SetCreativeDebuggerEnabled(bool enabled) = 0;
  virtual void SetHasUserConsent(bool consented) = 0;
  virtual void InitializeSdk() = 0;
  virtual void SetMuted(bool muted) = 0;
  virtual void ShowMediationDebugger() = 0;

  virtual void CreateBanner(const std::string& adUnitId, BannerPosition position) = 0;
  virtual void SetBannerPlacement(const std::string& adUnitId, const std::string& placement) = 0;
  virtual void ShowBanner(const std::string& adUnitId) = 0;
  virtual void HideBanner(const std::string& adUnitId) = 0;
  virtual void DestroyBanner(const std::string& adUnitId) = 0;

  virtual bool IsInterstitialReady(const std::string& adUnitId) const = 0;
  virtual void LoadInterstitial(const std::string& adUnitId) = 0;
  virtual void ShowInterstitial(const std::string& adUnitId, const std::string& placement) = 0;

  virtual bool IsRewardedAdReady(const std::string& adUnitId) const = 0;
  virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
  virtual void ShowRewardedAd(const std::string& adUnitId, const std::string& placement) = 0;
};

}  // namespace Lumivar
