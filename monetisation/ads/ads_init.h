// AdsInit: the ad placement policy — when the game shows advertisements and what a rewarded one
// grants. An interstitial may follow a continue from the finish screen and a restart, behind the
// level gate and two cooldowns; a rewarded ad refills the undos once they are used up and grants
// the extra flask; a banner stays at the bottom once both the ad SDK and the remote
// configuration are ready; the ad SDK starts only once the consent question is settled.
//
// Contract:
// - Gate: the game type is not Standart, or the level being entered (the number delivered with
//   the level load) is at least Config::START_SHOWING_INTER_LEVEL.
// - Cooldowns: a continue interstitial arms InterContinueCooldownTime, a restart interstitial
//   30 s, a granted reward SkipInterByRewardTime; no interstitial while either runs. They run on
//   the smoothed frame time, only while the application is in the foreground; nothing else
//   resets them.
// - A rewarded request while a full-screen ad is on screen is ignored (the ad on screen keeps
//   its reward handler); an error drops both handlers and shows its message pop-up.
// - The banner is created once; it is hidden while the profile is open. From the first ad that
//   loads into it on, the game screen keeps the banner's height free at the bottom
//   (onBannerInset); before that (offline, no fill) nothing is drawn there and the buttons keep
//   their places at the bottom.
// - Revenue reports move to the main thread (the dispatcher, else the timer queue) before they
//   reach analytics; the level they carry is the one in play when they run.
// - Everything else runs on the main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backend/core/consent_kit.h"
#include "common/event.h"
#include "engine/scene/component.h"
#include "flow/levels_controller.h"
#include "monetisation/ads/ads.h"
#include "puzzle/level.h"

namespace Lumivar {

class GameController;
class UIController;
class UIPopUpView;
class UIBase;

class AdsInit : public Engine::Component, public Tavrin::Consent::IConsentApplicable {
 public:
  static constexpr const char* ADD_BOTTLE_PLACEMENT = "add_bottle";
  static constexpr const char* ADD_UNDO_STEPS_PLACEMENT = "add_undo_steps";
  static constexpr const char* GAMEPLAY_BOTTOM_PLACEMENT = "gameplay_bottom";
  static constexpr const char* CONTINUE_LVL_PLACEMENT = "continue_lvl";
  static constexpr const char* RESTART_LVL_PLACEMENT = "restart_lvl";

  ~AdsInit() override;

  // Scene-set: the consent keeper (the shared kit when not set), how work reaches the main
  // thread (the dispatcher or the timer queue when not set), and who makes room for the banner.
  Tavrin::Consent::ConsentKit* consentKit = nullptr;
  std::function<void(std::function<void()>)> toMainThread;
  // Makes the room; false while a part of it must wait (a board with a pour in flight is not
  // laid out anew), and then it is called again the next frame. Calls repeat the same layout.
  std::function<bool(float)> onBannerInset;
  // The banner's height in canvas units while it exists.
  float bannerHeight = 0;

  void Initialize(const std::vector<ILevelsControllerOf<Level>*>& levelsControllers, GameController& gameController,
                  UIController& uiController, Ads& adsManager, UIPopUpView* popUpView, UIBase* gdprView);

  void EnableUserDataCollection() override;
  void DisableUserDataCollection() override;
  void DeleteUserData() override {}

  void GiveExtraReward();
  void GiveUndoReward();

  float InterReloadCooldownTime() const;
  float InterContinueCooldownTime() const;
  float SkipInterByRewardTime() const;
  float CurrentInterCooldownTime() const { return currentInterCooldownTime; }
  float CurrentInterByRewardCooldownTime() const { return currentInterByRewardCooldownTime; }
  bool IsBannerCreated() const { return isBannerCreated; }
  bool IsBannerEnabled() const { return isBannerEnabled; }
  // The game screen keeps the banner's room free.
  bool IsBannerInset() const { return isBannerInset; }
  int CurrentLevelId() const { return currentLevelId; }

  std::string TypeName() const override { return "AdsInit"; }

 protected:
  void OnUpdate() override;
  void OnApplicationPause(bool paused) override;

 private:
  void OnLevelLoaded(int id, const std::shared_ptr<Level>& level);
  void OnStateChanged();
  void OnLevelReloaded();
  void OnUndoStepOver();
  void OnExtraFlaskNotAvailable();
  void OnAdsInitialized();
  void OnConfigUpdated();
  void OnProfileShown();
  void OnProfileHidden();
  void OnAdError(Ads::ErrorType error);
  void OnInterstitialClosed();
  void OnAdRevenue(const std::string& adFormat, const std::string& networkName, double revenue,
                   const std::string& placement);
  void SendAdRevenue(const std::string& adFormat, const std::string& networkName, double revenue,
                     const std::string& placement);
  void UpdateBanner();
  void MakeRoomForTheBanner();
  void StartAds();
  bool GateHolds() const;
  bool TimersClear() const;
  void ShowRewarded(const char* placement, Common::Subscription& handler, std::function<void()> reward);
  Tavrin::Consent::ConsentKit& Kit();

  GameController* gameController = nullptr;
  UIController* uiController = nullptr;
  Ads* adsManager = nullptr;
  UIPopUpView* popUpView = nullptr;
  std::shared_ptr<Level> currentLevel;
  int currentLevelId = 0;
  std::string currentLevelIdString;
  float currentInterCooldownTime = 0;
  float currentInterByRewardCooldownTime = 0;
  bool isBannerCreated = false;
  bool isBannerEnabled = false;
  bool isBannerInset = false;
  bool isBannerInsetPending = false;
  bool isLevelWasReloaded = false;
  bool isProfileShown = false;
  bool isPaused = false;
  bool registeredWithKit = false;
  Common::Subscriptions subscriptions;
  Common::Subscriptions levelEvents;
  Common::Subscription undoRewardHandler, extraRewardHandler;
  // Revenue reports queued for the main thread end with the component.
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

}  // namespace Lumivar
