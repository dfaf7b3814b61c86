/*
 * Decides when ads run: it starts the ad wrapper according to consent, shows interstitials after a
 * finished level and on a reload, pays out rewards and places the banner. Initialize wires the
 * handlers first and then branches on consent; from there events drive the work. Two countdowns,
 * run down in OnUpdate, hold interstitials back: one is set when an interstitial closes, the other
 * when a reward is paid. The banner waits for both the started SDK and the config, in whichever
 * order they arrive.
 */
#include "monetisation/ads/ads_init.h"

#include "achievements/screens/ui_profile_view.h"
#include "backend/core/torvel_main_thread_dispatcher.h"
#include "engine/scene/scene.h"
#include "engine/scene/timer_queue.h"
#include "flow/config/config.h"
#include "flow/config/constants.h"
#include "flow/config/kitty_config.h"
#include "flow/devlog/dev_log.h"
#include "flow/game_controller.h"
#include "flow/ui_base.h"
#include "flow/ui_controller.h"
#include "flow/ui_state.h"
#include "monetisation/ads/ads_analytics.h"
#include "presentation/ui_pop_up_view.h"

namespace Lumivar {

using Tavrin::Consent::ConsentKit;
using Tavrin::Consent::ConsentStatus;

// Clearing the flag turns revenue work that is still queued into a no-op, as that work checks it
// before touching this object.
AdsInit::~AdsInit() {
  *alive = false;
  if (registeredWithKit && consentKit) consentKit->Remove(*this);
}

ConsentKit& AdsInit::Kit() {
  if (!consentKit) consentKit = &ConsentKit::Shared();
  return *consentKit;
}

// Handlers are attached before the consent branch because starting the ads can lead to
// OnInitialized, which a later subscriber could miss. The controllers and views are kept as plain
// pointers, so they must outlive their use here.
void AdsInit::Initialize(const std::vector<ILevelsControllerOf<Level>*>& levelsControllers, GameController& game,
                         UIController& ui, Ads& ads, UIPopUpView* popUp, UIBase* gdprView) {
  gameController = &game;
  uiController = &ui;
  adsManager = &ads;
  popUpView = popUp;
  subscriptions += UIProfileView::OnShow.Attach([this] { OnProfileShown(); });
  subscriptions += UIProfileView::OnHide.Attach([this] { OnProfileHidden(); });
  subscriptions += Config::OnUpdated.Attach([this] { OnConfigUpdated(); });

  subscriptions += Ads::OnError.Attach([this](Ads::ErrorType error) { OnAdError(error); });
  subscriptions += Ads::OnInterstitialAdDispayed.Attach([this] { OnInterstitialClosed(); });
  subscriptions += Ads::OnMonetizationAdRevenue.Attach(
      [this](const std::string& format, const std::string& network, double revenue, const std::string& placement) {
        OnAdRevenue(format, network, revenue, placement);
      });

  for (auto* controller : levelsControllers) {
    if (!controller) continue;
    subscriptions += controller->OnLevelLoaded().Attach(
        [this](int id, const std::shared_ptr<Level>& level) { OnLevelLoaded(id, level); });
  }
  subscriptions += Ads::OnInitialized.Attach([this] { OnAdsInitialized(); });
  subscriptions += Ads::OnBannerAdLoaded.Attach([this] { MakeRoomForTheBanner(); });
  subscriptions += ui.OnStateChanged().Attach([this](UIState*) { OnStateChanged(); });

  ConsentKit& kit = Kit();
  if (!kit.IsGdprApplicable()) {
    DevLog::Log(DebugLogType::Ads, "Consent rules do not apply here: ads start");
    adsManager->Initialize("", "", "");
    return;
  }
  switch (kit.GetConsentStatus()) {
    case ConsentStatus::Consented:
      EnableUserDataCollection();
      break;
    case ConsentStatus::Denied:
      DisableUserDataCollection();
      break;
    case ConsentStatus::Unknown:
      // With no answer yet the ads stay off. Registering before the view is shown means an answer
      // given there finds a listener, and either answer ends in StartAds.
      kit.Add(*this);
      registeredWithKit = true;
      if (gdprView) gdprView->Show();
      AdsAnalytics::WhenAttributionReady([] { AdsAnalytics::GdprSeen(); });
      break;
  }
}

void AdsInit::EnableUserDataCollection() { StartAds(); }

void AdsInit::DisableUserDataCollection() { StartAds(); }

// The SDK learns the stored answer first; a repeated start is ignored by the wrapper.
void AdsInit::StartAds() {
  if (!adsManager) return;
  // An unknown status passes neither answer on, yet the start below still goes ahead.
  switch (Kit().GetConsentStatus()) {
    case ConsentStatus::Denied:
      adsManager->DeniedGDPR();
      break;
    case ConsentStatus::Consented:
      adsManager->ConsentGDPR();
      break;
    case ConsentStatus::Unknown:
      break;
  }
  adsManager->Initialize("", "", "");
}

void AdsInit::OnLevelLoaded(int id, const std::shared_ptr<Level>& level) {
  // Drops the previous level's handlers first, so an old level can no longer trigger ads. A null
  // level still updates the id but leaves nothing attached.
  levelEvents.Clear();
  currentLevel = level;
  currentLevelId = id;
  currentLevelIdString = std::to_string(id);
  isLevelWasReloaded = false;
  if (!level) return;
  levelEvents += level->OnReload.Attach([this](const std::vector<FlaskPtr>&) { OnLevelReloaded(); });
  levelEvents += level->OnUndoStepOver.Attach([this] { OnUndoStepOver(); });
  levelEvents += level->OnExtraFlaskNotAvailable.Attach([this] { OnExtraFlaskNotAvailable(); });
}

float AdsInit::InterReloadCooldownTime() const { return Config::INTER_RELOAD_COOLDOWN_TIME; }

float AdsInit::InterContinueCooldownTime() const {
  if (gameController && gameController->GetGameType() == GameType::KittyQuest) {
    return KittyConfig::InterContinueCooldownTime;
  }
  return static_cast<float>(Config::INTER_CONTINUE_COOLDOWN_TIME);
}

float AdsInit::SkipInterByRewardTime() const {
  if (gameController && gameController->GetGameType() == GameType::KittyQuest) {
    return KittyConfig::SKIP_INTER_BY_REWARD_TIME;
  }
  return static_cast<float>(Config::SKIP_INTER_BY_REWARD_TIME);
}

// The level threshold binds the Standart game type alone, and a missing game controller counts as
// Standart. Were the threshold 5, level 4 would be held back and level 5 let through; other types
// pass at any level.
bool AdsInit::GateHolds() const {
  const bool standart = !gameController || gameController->GetGameType() == GameType::Standart;
  return !standart || currentLevelId >= Config::START_SHOWING_INTER_LEVEL;
}

bool AdsInit::TimersClear() const { return currentInterCooldownTime <= 0 && currentInterByRewardCooldownTime <= 0; }

void AdsInit::OnStateChanged() {
  if (!uiController || !adsManager) return;
  const UIState* current = uiController->CurrentState();
  const UIState* previous = uiController->PreviousState();
  if (!current || current->State() != UIViews::Game) return;
  // Only the step from Finish straight to Game counts as "continue"; entering Game from any other
  // state shows no ad.
  if (!previous || previous->State() != UIViews::Finish) return;
  if (!GateHolds() || !TimersClear()) return;
  AdsAnalytics::ContinueButtonAds(currentLevelIdString);
  adsManager->ShowInterstitial(CONTINUE_LVL_PLACEMENT);
}

void AdsInit::OnLevelReloaded() {
  if (!adsManager || !GateHolds() || !TimersClear()) return;
  // Set before the show call because OnInterstitialClosed reads it to choose between the reload
  // and the continue cooldown.
  isLevelWasReloaded = true;
  AdsAnalytics::RefreshButtonAds(currentLevelIdString);
  adsManager->ShowInterstitial(RESTART_LVL_PLACEMENT);
}

// The cooldown starts when the ad closes, so time spent watching it does not count towards the
// wait.
void AdsInit::OnInterstitialClosed() {
  if (isLevelWasReloaded) {
    currentInterCooldownTime = InterReloadCooldownTime();
    isLevelWasReloaded = false;
  } else {
    currentInterCooldownTime = InterContinueCooldownTime();
  }
}

void AdsInit::ShowRewarded(const char* placement, Common::Subscription& handler, std::function<void()> reward) {
  if (!adsManager) return;
  // A key press behind the ad on screen must not take its reward handler away.
  if (Ads::IsAdsWillDisplayed()) return;
  // The lambda keeps a reference to handler, so callers pass member subscriptions, not locals. It
  // is attached before the show call, pays once and resets itself as its last step, after which
  // nothing captured is used.
  handler = Ads::OnRewardedAdDispayedReward.Attach([this, &handler, reward = std::move(reward)] {
    reward();
    currentInterByRewardCooldownTime = SkipInterByRewardTime();
    handler.Reset();
  });
  adsManager->ShowRewardedAd(placement);
}

void AdsInit::OnUndoStepOver() {
  ShowRewarded(ADD_UNDO_STEPS_PLACEMENT, undoRewardHandler, [this] { GiveUndoReward(); });
}

void AdsInit::OnExtraFlaskNotAvailable() {
  ShowRewarded(ADD_BOTTLE_PLACEMENT, extraRewardHandler, [this] { GiveExtraReward(); });
}

void AdsInit::GiveUndoReward() {
  // The reward goes to the level that is current when it is granted, which may differ from the one
  // that asked.
  if (currentLevel) currentLevel->ResetUndoSteps();
}

void AdsInit::GiveExtraReward() {
  if (!currentLevel) return;
  currentLevel->SetExtraFlasksAvailable();
  currentLevel->TryAddExtraFlask();
}

void AdsInit::OnAdError(Ads::ErrorType error) {
  // Both handlers are dropped whatever the error, otherwise a reward from a later ad could also
  // pay out this failed request.
  undoRewardHandler.Reset();
  extraRewardHandler.Reset();
  const char* key = Constants::REWARDED_VIDEO_NOT_AVAILABLE_KEY;
  if (error == Ads::ErrorType::NoReceived) key = Constants::REWARDED_VIDEO_NOT_RECEIVED_KEY;
  if (error == Ads::ErrorType::NoInternet) key = Constants::NO_INTERNET_KEY;
  if (popUpView) popUpView->Show(key);
}

void AdsInit::OnAdsInitialized() {
  // If the SDK starts first, this does nothing and OnConfigUpdated creates the banner. If the
  // config comes first, UpdateBanner returns early there and this call creates it.
  if (Config::IsQUORConfigFetched) UpdateBanner();
}

void AdsInit::OnConfigUpdated() { UpdateBanner(); }

void AdsInit::UpdateBanner() {
  if (!adsManager || !adsManager->IsSdkInitialized() || isBannerCreated) return;
  // A failed creation leaves isBannerCreated false, so the next config update tries again.
  if (!adsManager->CreateBanner(GAMEPLAY_BOTTOM_PLACEMENT)) return;
  isBannerCreated = true;
  // An ad that loaded during CreateBanner was turned away because isBannerCreated was still false;
  // this call catches it.
  MakeRoomForTheBanner();
  // Created under an open profile, it waits for the profile to close.
  if (isProfileShown) return;
  adsManager->ShowBanner();
  isBannerEnabled = true;
}

// Only an ad on screen takes the room: an empty banner leaves the buttons where they stand.
void AdsInit::MakeRoomForTheBanner() {
  if (isBannerInset || !isBannerCreated || !adsManager || !adsManager->IsBannerAdLoaded()) return;
  // A callback returning false means the layout could not move yet: pending becomes true and
  // OnUpdate asks again next frame. Once it returns true, or if no callback is set, isBannerInset
  // latches and later calls return at once.
  isBannerInsetPending = onBannerInset && !onBannerInset(bannerHeight);
  isBannerInset = !isBannerInsetPending;
}

void AdsInit::OnProfileShown() {
  // Recorded even without a banner, so that UpdateBanner can leave one created meanwhile hidden.
  isProfileShown = true;
  if (!isBannerCreated || !adsManager) return;
  adsManager->HideBanner();
  isBannerEnabled = false;
}

void AdsInit::OnProfileHidden() {
  isProfileShown = false;
  if (!isBannerCreated || !adsManager) return;
  adsManager->ShowBanner();
  isBannerEnabled = true;
}

void AdsInit::OnUpdate() {
  // Stands above the pause check, so the layout retry goes on while the countdowns are frozen.
  if (isBannerInsetPending) MakeRoomForTheBanner();
  if (isPaused) return;
  const float step = GetScene().Time().smoothDeltaTime;
  // A countdown may end just below zero: 0.01 left minus a 0.016 step gives -0.006, which is why
  // TimersClear tests for <= 0.
  if (currentInterCooldownTime > 0) currentInterCooldownTime -= step;
  if (currentInterByRewardCooldownTime > 0) currentInterByRewardCooldownTime -= step;
}

void AdsInit::OnApplicationPause(bool paused) { isPaused = paused; }

void AdsInit::OnAdRevenue(const std::string& adFormat, const std::string& networkName, double revenue,
                          const std::string& placement) {
  std::weak_ptr<bool> living = alive;
  // Captures copies, since the referenced strings may be gone when the work runs. The level id is
  // not captured: SendAdRevenue reads the one current at that later moment.
  auto work = [this, living, adFormat, networkName, revenue, placement] {
    if (auto flag = living.lock(); flag && *flag) SendAdRevenue(adFormat, networkName, revenue, placement);
  };
  if (toMainThread) {
    toMainThread(std::move(work));
  } else if (Tavrin::Core::TorvelMainThreadDispatcher::Exists()) {
    Tavrin::Core::TorvelMainThreadDispatcher::Instance().Enqueue(std::move(work));
  } else {
    // Last resort when neither a hook nor the dispatcher exists: a zero-delay timer, detached
    // because its handle is not kept.
    Engine::TimerQueue::Of(GetScene()).After(0, std::move(work), "AdsInit.AdRevenue").Detach();
  }
}

void AdsInit::SendAdRevenue(const std::string& adFormat, const std::string& networkName, double revenue,
                            const std::string& placement) {
  DevLog::Log(DebugLogType::Ads, "adFormat: " + adFormat + " placement: " + placement);
  AdsAnalytics::MonetizationAdRevenue(revenue, networkName, adFormat, currentLevelId, placement);
}

}  // namespace Lumivar
