// DesktopAdMediationSdk: the desktop stand-in for the ad mediation SDK. It behaves like a
// network a player can see: loads take time and can fail, an interstitial is a full-screen
// house card that can be closed after a short delay, a rewarded ad counts down and grants its
// reward only when watched to the end, and the banner is a strip along the bottom of the
// screen. Every call is recorded, so tests and the automation mode can see what was asked.
//
// Contract:
// - Every delay (initialisation, loads, the close delay, the rewarded countdown, the banner
//   refresh) is a timer on the engine's timer queue, so headless runs are deterministic; every
//   callback runs on the main thread.
// - Settings::fill decides whether loads succeed or fail with no fill (NO_FILL_CODE); offline
//   loads fail with NO_NETWORK_CODE. FailNextDisplay makes the next show fail to display (the
//   loaded ad is used up).
// - A displayed interstitial or rewarded ad pays Settings::revenue (none when 0), a banner each
//   time it loads while shown.
// - The overlay (the ad screen and the banner strip) is built under the node given at
//   construction; it moves itself to the front of its siblings whenever it shows something.
// - Close() is what the close button does: refused while an interstitial's close delay runs.
// - While the application is in the background nothing plays: a full-screen ad's countdown and
//   close delay stand still, as a video does, and the banner does not refresh; both go on from
//   where they stopped when the application comes back.
// - A banner load that fails for want of a network is tried again once the device is reachable
//   (the reachability is looked at every frame), not on the refresh timer: an offline player's
//   banner fails once, not every refresh.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/device/reachability.h"
#include "engine/scene/handle.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/scene/timer_queue.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "platform/ads/ad_mediation_sdk.h"

namespace Lumivar {

class DesktopAdMediationSdk final : public IAdMediationSdk {
 public:
  static constexpr int NO_FILL_CODE = -5201;
  static constexpr int NO_NETWORK_CODE = 103;
  static constexpr int DISPLAY_FAILED_CODE = -5209;
  // The banner strip's height in canvas units (a 50-point banner on a phone of the reference size).
  static constexpr float BANNER_HEIGHT = 150;
  static constexpr const char* OVERLAY_NAME = "AdSdk";

  struct Settings {
    bool fill = true;
    double initializeDelay = 0.5;
    double loadDelay = 1.0;
    // Seconds before an interstitial can be closed.
    double interstitialCloseDelay = 3.0;
    // Seconds a rewarded ad must play to grant its reward.
    double rewardedDuration = 5.0;
    double bannerRefreshInterval = 30.0;
    // US dollars per impression.
    double revenue = 0.002;
    std::string networkName = "Lumivar House";
  };

  enum class Format { Banner, Interstitial, Rewarded };
  struct Record {
    double time = 0;  // the scene's unscaled time of the call
    std::string call;
    std::string adUnitId;
    std::string detail;
  };
  struct Shown {
    Format format = Format::Interstitial;
    std::string placement;
  };

  DesktopAdMediationSdk(Engine::Node& overlayParent, const Engine::IReachability* reachability);
  DesktopAdMediationSdk(Engine::Node& overlayParent, const Engine::IReachability* reachability, Settings settings);
  ~DesktopAdMediationSdk() override;

  void SetSdkKey(const std::string& key) override;
  void SetCreativeDebuggerEnabled(bool enabled) override;
  void SetHasUserConsent(bool consented) override;
  void InitializeSdk() override;
  void SetMuted(bool muted) override;
  void ShowMediationDebugger() override;
  void CreateBanner(const std::string& adUnitId, BannerPosition position) override;
  void SetBannerPlacement(const std::string& adUnitId, const std::string& placement) override;
  void ShowBanner(const std::string& adUnitId) override;
  void HideBanner(const std::string& adUnitId) override;
  void DestroyBanner(const std::string& adUnitId) override;
  bool IsInterstitialReady(const std::string& adUnitId) const override;
  void LoadInterstitial(const std::string& adUnitId) override;
  void ShowInterstitial(const std::string& adUnitId, const std::string& placement) override;
  bool IsRewardedAdReady(const std::string& adUnitId) const override;
  void LoadRewardedAd(const std::string& adUnitId) override;
  void ShowRewardedAd(const std::string& adUnitId, const std::string& placement) override;

  // Settings a tester changes while the game runs.
  void SetFill(bool fill) { settings_.fill = fill; }
  bool Fill() const { return settings_.fill; }
  void FailNextDisplay() { failNextDisplay_ = true; }
  void SetRevenue(double revenue) { settings_.revenue = revenue; }
  const Settings& GetSettings() const { return settings_; }

  // The close button.
  bool Close();
  bool CanClose() const;
  // The full-screen ad on screen.
  std::optional<Format> Showing() const { return showing_; }
  // Seconds left of the rewarded countdown or the interstitial's close delay (0 when none runs).
  double SecondsLeft() const;
  bool RewardGranted() const { return rewardGranted_; }
  bool IsBannerVisible() const;
  // A banner load failed offline and waits for the network to come back.
  bool IsBannerWaitingForNetwork() const { return bannerAwaitsNetwork_; }
  std::optional<bool> HasUserConsent() const { return consent_; }
  bool IsMuted() const { return muted_; }

  const std::vector<Record>& Records() const { return records_; }
  // Calls of one name, in order.
  std::vector<Record> RecordsOf(const std::string& call) const;
  // Ads that displayed, in order.
  const std::vector<Shown>& ShownAds() const { return shown_; }
  Engine::Node* Overlay() const { return overlay_.Get(); }

  // The application went to the background (true) or came back; the overlay's component calls it.
  void SetApplicationPaused(bool paused);
  bool IsApplicationPaused() const { return paused_; }
  // Once a frame: the ad screen follows the timers; a banner waiting for the network loads.
  void OnFrame();

 private:
  // A timer on the queue that stands still while the application is in the background.
  struct PausableTimer {
    Engine::TimerHandle handle;
    std::function<void()> callback;
    std::string who;
    Engine::TimerKind kind = Engine::TimerKind::Foreground;
    double due = 0;   // the scene time it runs at, while it runs
    double left = 0;  // seconds left, while it stands still
    bool held = false;
  };
  struct FullScreenUnit {
    bool loading = false;
    bool ready = false;
    Engine::TimerHandle load;
  };
  void Record_(std::string call, std::string adUnitId = {}, std::string detail = {});
  double Now() const;
  bool Online() const;
  void BuildOverlay(Engine::Node& parent);
  void StartLoad(FullScreenUnit& unit, FullScreenAdCallbacks& callbacks, const std::string& adUnitId);
  void Show(Format format, FullScreenUnit& unit, FullScreenAdCallbacks& callbacks, const std::string& adUnitId,
            const std::string& placement);
  void LoadBanner();
  void Refresh();
  AdInfo Info(const std::string& adUnitId, const std::string& placement) const;
  void Start(PausableTimer& timer, double seconds, std::function<void()> callback, std::string who,
             Engine::TimerKind kind = Engine::TimerKind::Foreground);
  void Hold(PausableTimer& timer);
  void Release(PausableTimer& timer);
  static void Stop(PausableTimer& timer);
  double Left(const PausableTimer& timer) const;
  void RefreshScreen();

  Engine::Scene& scene_;
  const Engine::IReachability* reachability_;
  Settings settings_;
  bool initializing_ = false;
  bool initialized_ = false;
  bool muted_ = false;
  std::optional<bool> consent_;
  bool failNextDisplay_ = false;
  std::string interstitialUnitId_, rewardedUnitId_;
  FullScreenUnit interstitial_, rewarded_;
  std::optional<Format> showing_;
  std::string showingUnit_, showingPlacement_;
  bool closable_ = false;
  bool rewardGranted_ = false;
  bool paused_ = false;
  Engine::TimerHandle initialize_, displayFailure_;
  PausableTimer closeDelay_, countdown_;
  // Banner.
  std::optional<std::string> bannerUnit_;
  std::string bannerPlacement_;
  bool bannerShown_ = false;
  bool bannerLoaded_ = false;
  bool bannerAwaitsNetwork_ = false;
  PausableTimer bannerLoad_, bannerRefresh_;

  std::vector<Record> records_;
  std::vector<Shown> shown_;
  Engine::Handle<Engine::Node> overlay_, screen_, banner_, closeNode_, countdownNode_, rewardNode_, progressNode_;
  Engine::Handle<Engine::Text> countdownText_;
  Engine::Handle<Engine::Image> progressFill_;
  Engine::Handle<Engine::Button> closeButton_;
  Common::Subscription closeClick_;
};

const char* ToString(DesktopAdMediationSdk::Format format);

}  // namespace Lumivar
