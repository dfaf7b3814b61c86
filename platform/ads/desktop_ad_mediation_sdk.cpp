/*
 * Plays an ad SDK on the desktop: loads are timers that end in success or failure according to the
 * network and the fill setting, and shows switch on a house ad built once in the scene. One
 * full-screen ad can be up at a time, tracked by showing_, while each format keeps its own loaded
 * state and the banner runs its own cycle of load and refresh. The overlay's component supplies
 * the frame tick and the pause notices. Loads and banners take effect after InitializeSdk has
 * completed; earlier requests are recorded and dropped.
 */
#include "platform/ads/desktop_ad_mediation_sdk.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/render/font.h"
#include "engine/ui/canvas_group.h"

namespace Lumivar {
namespace {

using Engine::Color;
using Engine::Image;
using Engine::Node;
using Engine::Vec2;

constexpr Vec2 MID{0.5f, 0.5f};
const Color CARD = Color::Rgba(0xFDFBFFFF);
const Color INK = Color::Rgba(0x2B2F4AFF);
const Color AD_YELLOW = Color::Rgba(0xFFC93CFF);
const Color PLAY_GREEN = Color::Rgba(0x52C46BFF);

Node& Child(Node& parent, const std::string& name, Vec2 anchor, Vec2 size, Vec2 position = {}) {
  Node& node = parent.AddChild(name);
  node.Rect().SetFixed(anchor, size, position);
  return node;
}

// Pictures let taps through unless the caller switches raycastTarget on, so decorations do not
// block the buttons under them. A null sprite name is for plain areas of colour.
Image& Picture(Node& node, const char* sprite, Color color = Color::White(), bool sliced = false) {
  auto& image = node.AddComponent<Image>();
  if (sprite) image.SetSprite(sprite);
  image.color = color;
  image.raycastTarget = false;
  if (sliced) image.type = Image::Type::Sliced;
  return image;
}

// Takes the words themselves, not a translation key. Without a default font the label keeps the
// one it was created with.
Engine::Text& Words(Node& node, const std::string& text, float size, Color color) {
  auto& label = node.AddComponent<Engine::Text>();
  label.SetText(text);
  label.fontSize = size;
  label.color = color;
  label.raycastTarget = false;
  label.wrap = false;
  if (auto font = Engine::Font::Default(true)) label.SetFont(font);
  return label;
}

// The "AD" mark every ad carries: a yellow pill (no words to translate).
void AdMark(Node& parent, Vec2 anchor, Vec2 position, float scale) {
  // The scale applies to the sizes but not to the position: at 0.8 the pill is 96 by 51.2 and its
  // letters are 32 high.
  Node& mark = Child(parent, "AdMark", anchor, {120 * scale, 64 * scale}, position);
  Picture(mark, "button_rounded", AD_YELLOW, true);
  Words(Child(mark, "Text", MID, {110 * scale, 60 * scale}), "AD", 40 * scale, INK);
}

}  // namespace

// The overlay's clock: the ad screen follows the SDK's timers every frame, and the
// application's trips to the background reach the SDK.
class HouseAdOverlay : public Engine::Component {
 public:
  // Cleared by the SDK's destructor, since the node belongs to the scene and can outlive the SDK;
  // both handlers check it for that reason.
  DesktopAdMediationSdk* owner = nullptr;
  void OnUpdate() override {
    if (owner) owner->OnFrame();
  }
  void OnApplicationPause(bool paused) override {
    if (owner) owner->SetApplicationPaused(paused);
  }
  std::string TypeName() const override { return "HouseAdOverlay"; }
};

// The scene is taken from the parent and supplies both the clock and the timer queue. Reachability
// may be null, which counts as being online.
DesktopAdMediationSdk::DesktopAdMediationSdk(Engine::Node& overlayParent, const Engine::IReachability* reachability,
                                             Settings settings)
    : scene_(overlayParent.GetScene()), reachability_(reachability), settings_(std::move(settings)) {
  BuildOverlay(overlayParent);
}

DesktopAdMediationSdk::DesktopAdMediationSdk(Engine::Node& overlayParent, const Engine::IReachability* reachability)
    : DesktopAdMediationSdk(overlayParent, reachability, Settings()) {}

// The node may already be gone with its scene, hence the handle. If it is still there, it must
// stop calling into this object.
DesktopAdMediationSdk::~DesktopAdMediationSdk() {
  if (Node* root = overlay_.Get()) {
    if (auto* clock = root->GetComponent<HouseAdOverlay>()) clock->owner = nullptr;
  }
}

// Builds both ads once and leaves them inactive; later calls just switch nodes on and off. The
// full-screen part is added after the banner and so covers it.
void DesktopAdMediationSdk::BuildOverlay(Node& parent) {
  Node& root = parent.AddChild(OVERLAY_NAME);
  root.Rect().SetStretch();
  root.AddComponent<HouseAdOverlay>().owner = this;
  overlay_ = root.GetHandle();

  // The banner: a house ad for the game itself along the bottom edge.
  Node& banner = root.AddChild("Banner");
  // Anchored to both lower corners with a width delta of 0, so the strip is as wide as its parent;
  // the pivot at the bottom makes the height grow upwards.
  banner.Rect().anchorMin = {0, 0};
  banner.Rect().anchorMax = {1, 0};
  banner.Rect().pivot = {0.5f, 0};
  banner.Rect().sizeDelta = {0, BANNER_HEIGHT};
  banner.Rect().anchoredPosition = {0, 0};
  // The strip takes raycasts, so a tap on it does not reach the game underneath.
  Picture(banner, nullptr, Color::Rgba(0x2B3467FF)).raycastTarget = true;
  Node& stripe = banner.AddChild("Stripe");
  stripe.Rect().anchorMin = {0, 1};
  stripe.Rect().anchorMax = {1, 1};
  stripe.Rect().pivot = {0.5f, 1};
  stripe.Rect().sizeDelta = {0, 6};
  Picture(stripe, nullptr, AD_YELLOW);
  Picture(Child(banner, "Icon", {0, 0.5f}, {112, 112}, {90, -2}), "app_icon");
  Node& name = Child(banner, "Name", {0, 0.5f}, {420, 90}, {380, -2});
  Words(name, "Lumivar", 60, Color::White()).alignment = Engine::TextAlign::Left;
  AdMark(banner, {0, 0.5f}, {690, 0}, 0.8f);
  Node& play = Child(banner, "Play", {1, 0.5f}, {190, 96}, {-130, -2});
  Picture(play, "button_rounded", PLAY_GREEN, true);
  Picture(Child(play, "Icon", MID, {60, 60}), "icon_next");
  banner.SetActive(false);
  banner_ = banner.GetHandle();

  // The full-screen ad: a veil that takes every tap, the house card, the mark, the countdown
  // and the close button.
  Node& screen = root.AddChild("Screen");
  screen.Rect().SetStretch();
  screen.AddComponent<Engine::CanvasGroup>();
  Picture(screen, nullptr, Color::Rgba(0x11163AF2)).raycastTarget = true;
  Node& card = Child(screen, "Card", MID, {900, 1320}, {0, -40});
  Picture(card, "panel_rounded", CARD, true);
  Node& hero = Child(card, "Hero", {0.5f, 1}, {560, 560}, {0, -330});
  Picture(hero, "light_halo", Color::Rgba(0xFFE08AFF));
  Picture(Child(hero, "Icon", MID, {380, 380}), "app_icon");
  Words(Child(card, "Name", {0.5f, 1}, {820, 130}, {0, -700}), "Lumivar", 104, INK);
  // Three flasks, one colour each: what the game is about, without a word. The glass is drawn
  // for the game's night sky, so they stand on a patch of it (on the light card it would vanish).
  Node& stage = Child(card, "Stage", {0.5f, 1}, {560, 300}, {0, -930});
  Picture(stage, "panel_rounded", Color::Rgba(0x2B3467FF), true);
  const Color colours[] = {Color::Rgba(0xFF6B6BFF), Color::Rgba(0x4DA3FFFF), Color::Rgba(0x52C46BFF)};
  for (int i = 0; i < 3; ++i) {
    // Puts the flasks at x of -150, 0 and 150.
    Node& flask = Child(stage, "Flask " + std::to_string(i + 1), MID, {100, 250}, {(i - 1) * 150.0f, 0});
    Node& liquid = Child(flask, "Liquid", {0.5f, 0}, {70, 158}, {0, 93});
    Picture(liquid, "panel_rounded", colours[i], true);
    Picture(flask, "flask_glass");
  }
  Node& install = Child(card, "Play", {0.5f, 0}, {480, 150}, {0, 150});
  Picture(install, "button_rounded", PLAY_GREEN, true);
  Picture(Child(install, "Icon", MID, {84, 84}), "icon_next");
  AdMark(screen, {0, 1}, {110, -90}, 1);

  Node& progress = Child(card, "Progress", {0.5f, 0}, {760, 36}, {0, 56});
  Picture(progress, "progress_capsule", Color::Rgba(0xDAD6EEFF), true);
  Node& fill = progress.AddChild("Fill");
  fill.Rect().SetStretch();
  auto& fillImage = Picture(fill, "progress_capsule", AD_YELLOW, true);
  // Replaces the sliced type set by Picture: fillAmount works on a filled image.
  fillImage.type = Image::Type::Filled;
  fillImage.fillAmount = 0;
  progressFill_ = Engine::HandleOf(fillImage);
  progressNode_ = progress.GetHandle();

  // Shares its corner with the close button. For an interstitial the number gives way to the
  // button; for a rewarded ad RefreshScreen moves it to the left.
  Node& countdown = Child(screen, "Countdown", {1, 1}, {120, 120}, {-90, -90});
  Picture(countdown, "button_circle", Color::Rgba(0xFFFFFF40));
  countdownText_ = Engine::HandleOf(Words(Child(countdown, "Text", MID, {110, 100}), "", 56, Color::White()));
  countdownNode_ = countdown.GetHandle();
  // Stands where a rewarded ad's countdown stood: the number goes when the time is up and the tick
  // takes its place.
  Node& reward = Child(screen, "Reward", {1, 1}, {120, 120}, {-230, -90});
  Picture(reward, "button_circle", PLAY_GREEN);
  Picture(Child(reward, "Icon", MID, {76, 76}), "icon_check");
  rewardNode_ = reward.GetHandle();
  Node& close = Child(screen, "Close", {1, 1}, {120, 120}, {-90, -90});
  Picture(close, "button_circle", Color::White()).raycastTarget = true;
  Picture(Child(close, "Icon", MID, {64, 64}), "icon_close", INK);
  auto& closeButton = close.AddComponent<Engine::Button>();
  closeButton_ = Engine::HandleOf(closeButton);
  // The tap goes through the same Close as a call from code, so the check of CanClose covers both.
  closeClick_ = closeButton.onClick.Attach([this] { Close(); });
  closeNode_ = close.GetHandle();

  screen.SetActive(false);
  screen_ = screen.GetHandle();
}

// Derives the whole look of the ad from the timers and flags, so it can be called at any moment
// and holds no state of its own. It does nothing while no ad is up.
void DesktopAdMediationSdk::RefreshScreen() {
  if (!showing_) return;
  const double left = SecondsLeft();
  // Rounds up, so 4.2 seconds read "5" and the number disappears at zero. The tiny subtraction
  // keeps a rounding error from turning an exact 3 into "4".
  if (auto* text = countdownText_.Get())
    text->SetText(left > 0 ? std::to_string(static_cast<int>(std::ceil(left - 1e-6))) : "");
  if (Node* node = countdownNode_.Get()) {
    // A rewarded ad counts down beside its close button; an interstitial's count holds its place.
    const bool rewarded = showing_ == Format::Rewarded;
    // A rewarded ad can be closed from the start, so its count depends on the time alone; an
    // interstitial's count also ends as soon as closing is allowed.
    node->SetActive(left > 0 && (rewarded || !CanClose()));
    node->Rect().anchoredPosition.x = rewarded ? -230.0f : -90.0f;
  }
  if (Node* node = closeNode_.Get()) node->SetActive(CanClose());
  if (Node* node = rewardNode_.Get()) node->SetActive(showing_ == Format::Rewarded && rewardGranted_);
  if (Node* node = progressNode_.Get()) node->SetActive(showing_ == Format::Rewarded);
  if (auto* bar = progressFill_.Get(); bar && showing_ == Format::Rewarded) {
    // With a duration of 30 and 12 seconds left the bar stands at 0.6. A duration of zero counts
    // as fully played, which avoids the division.
    const double played = settings_.rewardedDuration > 0 ? 1 - left / settings_.rewardedDuration : 1;
    bar->fillAmount = static_cast<float>(std::clamp(played, 0.0, 1.0));
  }
}

// Besides redrawing the ad, watches for the network's return after a banner load failed offline;
// that failure starts no refresh timer, so this is what resumes the cycle.
void DesktopAdMediationSdk::OnFrame() {
  RefreshScreen();
  if (bannerAwaitsNetwork_ && !paused_ && bannerUnit_ && Online()) {
    // Cleared first, so the return of the network starts one load and not one in each frame.
    bannerAwaitsNetwork_ = false;
    Record_("NetworkBack", *bannerUnit_);
    LoadBanner();
  }
}

// Fills in the timer and sets it running. While the application is paused the timer is merely held
// with its full time, and SetApplicationPaused releases it on return. Negative times count as
// zero.
void DesktopAdMediationSdk::Start(PausableTimer& timer, double seconds, std::function<void()> callback, std::string who,
                                  Engine::TimerKind kind) {
  timer.callback = std::move(callback);
  timer.who = std::move(who);
  timer.kind = kind;
  timer.held = false;
  timer.left = std::max(0.0, seconds);
  if (paused_) {
    timer.handle.Cancel();
    timer.held = true;
    return;
  }
  Release(timer);
}

void DesktopAdMediationSdk::Hold(PausableTimer& timer) {
  if (!timer.handle.Pending()) return;
  timer.left = std::max(0.0, timer.due - Now());
  timer.handle.Cancel();
  timer.held = true;
}

// Runs the timer's callback once its time left has passed; the callback may start it again.
void DesktopAdMediationSdk::Release(PausableTimer& timer) {
  timer.held = false;
  timer.due = Now() + timer.left;
  // The callback refers to the timer by address, so the timer has to stay in place while the run
  // is pending.
  timer.handle = Engine::TimerQueue::Of(scene_).After(
      timer.left,
      [&timer] {
        // Called through a copy: the callback may start this same timer again, which replaces
        // timer.callback while it is still running.
        auto callback = timer.callback;
        if (callback) callback();
      },
      timer.who, timer.kind);
}

// The held mark has to go as well, or the next resume would start a stopped timer again.
void DesktopAdMediationSdk::Stop(PausableTimer& timer) {
  timer.handle.Cancel();
  timer.held = false;
}

// A held timer answers with its stored time, a pending one with the time until it is due, and any
// other with zero.
double DesktopAdMediationSdk::Left(const PausableTimer& timer) const {
  if (timer.held) return timer.left;
  return timer.handle.Pending() ? std::max(0.0, timer.due - Now()) : 0.0;
}

// Freezes the ad countdowns and the banner cycle while the application is in the background, so
// time away does not earn a reward. Initialisation and full-screen loads run on plain queue timers
// and are not held here. A repeated notice changes nothing.
void DesktopAdMediationSdk::SetApplicationPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  Record_(paused ? "ApplicationPaused" : "ApplicationResumed");
  for (PausableTimer* timer : {&closeDelay_, &countdown_, &bannerLoad_, &bannerRefresh_}) {
    if (paused) {
      Hold(*timer);
    } else if (timer->held) {
      Release(*timer);
    }
  }
}

void DesktopAdMediationSdk::Record_(std::string call, std::string adUnitId, std::string detail) {
  records_.push_back({Now(), std::move(call), std::move(adUnitId), std::move(detail)});
}

// Unscaled time, so due times and records do not follow the game's time scale.
double DesktopAdMediationSdk::Now() const { return scene_.Time().unscaledTime; }

bool DesktopAdMediationSdk::Online() const {
  return !reachability_ || reachability_->Current() != Engine::NetworkReachability::NotReachable;
}

std::vector<DesktopAdMediationSdk::Record> DesktopAdMediationSdk::RecordsOf(const std::string& call) const {
  std::vector<Record> found;
  for (const auto& record : records_) {
    if (record.call == call) found.push_back(record);
  }
  return found;
}

AdInfo DesktopAdMediationSdk::Info(const std::string& adUnitId, const std::string& placement) const {
  return {adUnitId, settings_.networkName, placement, settings_.revenue};
}

// The key is a secret: only its length is recorded.
void DesktopAdMediationSdk::SetSdkKey(const std::string& key) {
  Record_("SetSdkKey", {}, std::to_string(key.size()) + " characters");
}

void DesktopAdMediationSdk::SetCreativeDebuggerEnabled(bool enabled) {
  Record_("SetCreativeDebuggerEnabled", {}, enabled ? "true" : "false");
}

void DesktopAdMediationSdk::SetHasUserConsent(bool consented) {
  consent_ = consented;
  Record_("SetHasUserConsent", {}, consented ? "true" : "false");
}

// A second call is recorded but starts nothing, whether the first is still waiting or already
// done.
void DesktopAdMediationSdk::InitializeSdk() {
  Record_("InitializeSdk");
  if (initializing_ || initialized_) return;
  initializing_ = true;
  initialize_ = Engine::TimerQueue::Of(scene_).After(
      settings_.initializeDelay,
      [this] {
        // Set before the event, so a listener can request its first loads from inside it.
        initialized_ = true;
        OnSdkInitialized.Raise();
      },
      "DesktopAdMediationSdk.InitializeSdk", Engine::TimerKind::Background);
}

void DesktopAdMediationSdk::SetMuted(bool muted) {
  muted_ = muted;
  Record_("SetMuted", {}, muted ? "true" : "false");
}

void DesktopAdMediationSdk::ShowMediationDebugger() {
  Record_("ShowMediationDebugger");
  Engine::Log::Info("Ad stand-in: {} network, fill {}, interstitial {}, rewarded {}", settings_.networkName,
                    settings_.fill ? "on" : "off", interstitial_.ready ? "ready" : "not ready",
                    rewarded_.ready ? "ready" : "not ready");
}

// Ends in exactly one of the two load callbacks. A request made while the unit is loading or
// already loaded is ignored without an answer of its own. The unit id is copied into the timer
// because the caller's string may be gone by then.
void DesktopAdMediationSdk::StartLoad(FullScreenUnit& unit, FullScreenAdCallbacks& callbacks,
                                      const std::string& adUnitId) {
  if (unit.loading || unit.ready) return;
  unit.loading = true;
  unit.load = Engine::TimerQueue::Of(scene_).After(
      settings_.loadDelay,
      [this, &unit, &callbacks, adUnitId] {
        // Cleared before the callbacks, so a failure handler can ask for another load straight
        // away.
        unit.loading = false;
        // The network is checked when the delay ends, not when the load is requested, and before
        // the fill setting: offline with no fill is reported as "No network".
        if (!Online()) {
          callbacks.OnLoadFailed.Raise(adUnitId, AdErrorInfo{NO_NETWORK_CODE, "No network"});
        } else if (!settings_.fill) {
          callbacks.OnLoadFailed.Raise(adUnitId, AdErrorInfo{NO_FILL_CODE, "No fill"});
        } else {
          // Set before the event, so a listener can show the ad at once.
          unit.ready = true;
          callbacks.OnLoaded.Raise(adUnitId, Info(adUnitId, {}));
        }
      },
      "DesktopAdMediationSdk.Load", Engine::TimerKind::Background);
}

// The unit id is ignored: there is one slot for each full-screen format, whatever id it was loaded
// under.
bool DesktopAdMediationSdk::IsInterstitialReady(const std::string&) const {
  return initialized_ && interstitial_.ready;
}

void DesktopAdMediationSdk::LoadInterstitial(const std::string& adUnitId) {
  Record_("LoadInterstitial", adUnitId);
  // Before initialisation the request leaves a record but brings no callback.
  if (initialized_) StartLoad(interstitial_, Interstitial, adUnitId);
}

void DesktopAdMediationSdk::ShowInterstitial(const std::string& adUnitId, const std::string& placement) {
  Record_("ShowInterstitial", adUnitId, placement);
  Show(Format::Interstitial, interstitial_, Interstitial, adUnitId, placement);
}

bool DesktopAdMediationSdk::IsRewardedAdReady(const std::string&) const { return initialized_ && rewarded_.ready; }

void DesktopAdMediationSdk::LoadRewardedAd(const std::string& adUnitId) {
  Record_("LoadRewardedAd", adUnitId);
  if (initialized_) StartLoad(rewarded_, Rewarded, adUnitId);
}

void DesktopAdMediationSdk::ShowRewardedAd(const std::string& adUnitId, const std::string& placement) {
  Record_("ShowRewardedAd", adUnitId, placement);
  Show(Format::Rewarded, rewarded_, Rewarded, adUnitId, placement);
}

// Common path of both full-screen formats. A show either fails through the queue or uses up the
// loaded ad, sets the state, starts the format's timer, switches the screen on and then tells the
// listeners.
void DesktopAdMediationSdk::Show(Format format, FullScreenUnit& unit, FullScreenAdCallbacks& callbacks,
                                 const std::string& adUnitId, const std::string& placement) {
  const AdInfo info = Info(adUnitId, placement);
  if (showing_ || !unit.ready || failNextDisplay_) {
    // Another ad on screen, nothing loaded, or a planted failure: the ad is used up and the
    // failure arrives a frame later, as a real SDK's would.
    const AdErrorInfo error{DISPLAY_FAILED_CODE, showing_ ? "Another ad is showing" : "Display failed"};
    // When another ad is in the way, the loaded one is kept for a later show; in the other cases
    // the unit is emptied and needs a new load.
    if (!showing_) unit.ready = false;
    // A planted failure serves for one show.
    failNextDisplay_ = false;
    displayFailure_ = Engine::TimerQueue::Of(scene_).After(
        0, [&callbacks, adUnitId, error, info] { callbacks.OnDisplayFailed.Raise(adUnitId, error, info); },
        "DesktopAdMediationSdk.DisplayFailed");
    return;
  }
  unit.ready = false;
  showing_ = format;
  showingUnit_ = adUnitId;
  showingPlacement_ = placement;
  rewardGranted_ = false;
  // A rewarded ad may be closed at once, at the price of the reward; an interstitial has to wait
  // for its close delay.
  closable_ = format == Format::Rewarded;
  shown_.push_back({format, placement});
  if (Node* overlay = overlay_.Get()) overlay->SetAsLastSibling();
  if (format == Format::Interstitial) {
    Start(
        closeDelay_, settings_.interstitialCloseDelay, [this] { closable_ = true; },
        "DesktopAdMediationSdk.CloseDelay");
  } else {
    Start(
        countdown_, settings_.rewardedDuration,
        [this] {
          // Set before the event, so a close made by a listener is not recorded as early.
          rewardGranted_ = true;
          Rewarded.OnReceivedReward.Raise(showingUnit_, Info(showingUnit_, showingPlacement_));
        },
        "DesktopAdMediationSdk.RewardedCountdown");
  }
  if (Node* screen = screen_.Get()) screen->SetActive(true);
  // Draws the first state now; otherwise the screen would keep the last ad's number and buttons
  // until the next frame.
  RefreshScreen();
  // Raised last, when the ad is fully set up, so listeners that ask about it get the final state.
  // Revenue is reported just when the configured amount is above zero.
  callbacks.OnDisplayed.Raise(adUnitId, info);
  if (settings_.revenue > 0) callbacks.OnRevenuePaid.Raise(adUnitId, info);
}

bool DesktopAdMediationSdk::CanClose() const { return showing_.has_value() && closable_; }

double DesktopAdMediationSdk::SecondsLeft() const {
  if (!showing_) return 0;
  return Left(*showing_ == Format::Rewarded ? countdown_ : closeDelay_);
}

// Answers false and changes nothing when no ad is up or the interstitial's delay is still running.
bool DesktopAdMediationSdk::Close() {
  if (!CanClose()) return false;
  const Format format = *showing_;
  // Noted as "early" when a rewarded ad is closed before its reward was granted.
  Record_("Close", showingUnit_, format == Format::Rewarded && !rewardGranted_ ? "early" : "");
  // Copied before the state is cleared: an OnHidden listener may show the next ad, which
  // overwrites the unit and placement.
  const AdInfo info = Info(showingUnit_, showingPlacement_);
  const std::string unit = showingUnit_;
  showing_.reset();
  closable_ = false;
  Stop(closeDelay_);
  // Stopping the countdown is what withholds the reward after an early close.
  Stop(countdown_);
  if (Node* screen = screen_.Get()) screen->SetActive(false);
  (format == Format::Rewarded ? Rewarded : Interstitial).OnHidden.Raise(unit, info);
  return true;
}

// There is one banner: a second create is recorded and ignored until the first is destroyed. The
// requested position is not used.
void DesktopAdMediationSdk::CreateBanner(const std::string& adUnitId, BannerPosition) {
  Record_("CreateBanner", adUnitId, "BottomCenter");
  if (!initialized_ || bannerUnit_) return;
  bannerUnit_ = adUnitId;
  bannerShown_ = false;
  LoadBanner();
}

void DesktopAdMediationSdk::SetBannerPlacement(const std::string& adUnitId, const std::string& placement) {
  Record_("SetBannerPlacement", adUnitId, placement);
  // Not checked against the unit id; the placement appears in the information of the loads that
  // finish after this.
  bannerPlacement_ = placement;
}

// One turn of the banner cycle: wait out the load delay, report the result, then start the refresh
// timer, which calls this again. Going offline breaks the cycle until OnFrame resumes it.
void DesktopAdMediationSdk::LoadBanner() {
  Start(
      bannerLoad_, settings_.loadDelay,
      [this] {
        // A listener may destroy the banner during an answer, and the refresh started afterwards
        // would lead back here; with no unit the cycle ends.
        if (!bannerUnit_) return;
        // A copy, because a listener that destroys the banner resets the member while the id is
        // still in use.
        const std::string unit = *bannerUnit_;
        if (!Online()) {
          // No refresh can fill it before the network is back; OnFrame watches for that.
          bannerAwaitsNetwork_ = true;
          Banner.OnLoadFailed.Raise(unit, AdErrorInfo{NO_NETWORK_CODE, "No network"});
          return;
        }
        // A failed refresh does not touch bannerLoaded_, so a banner that was filled earlier stays
        // on screen.
        if (!settings_.fill) {
          Banner.OnLoadFailed.Raise(unit, AdErrorInfo{NO_FILL_CODE, "No fill"});
        } else {
          bannerLoaded_ = true;
          Refresh();
          Banner.OnLoaded.Raise(unit, Info(unit, bannerPlacement_));
          // An impression pays when the banner is meant to be shown at the moment it loads; a load
          // behind a hidden banner brings no revenue.
          if (bannerShown_ && settings_.revenue > 0) Banner.OnRevenuePaid.Raise(unit, Info(unit, bannerPlacement_));
        }
        // The SDK refreshes banners on its own, unfilled ones included.
        Start(
            bannerRefresh_, settings_.bannerRefreshInterval, [this] { LoadBanner(); },
            "DesktopAdMediationSdk.BannerRefresh", Engine::TimerKind::Background);
      },
      "DesktopAdMediationSdk.LoadBanner", Engine::TimerKind::Background);
}

// Needs a created banner, but not a loaded one: the wish is kept and the banner appears when its
// load succeeds.
void DesktopAdMediationSdk::ShowBanner(const std::string& adUnitId) {
  Record_("ShowBanner", adUnitId);
  if (!bannerUnit_) return;
  bannerShown_ = true;
  Refresh();
}

// Hides without stopping the cycle, so a loaded banner can come back at once.
void DesktopAdMediationSdk::HideBanner(const std::string& adUnitId) {
  Record_("HideBanner", adUnitId);
  bannerShown_ = false;
  Refresh();
}

// Clears the flags and stops both timers, so a later CreateBanner starts from nothing. The banner
// goes whatever unit id is given.
void DesktopAdMediationSdk::DestroyBanner(const std::string& adUnitId) {
  Record_("DestroyBanner", adUnitId);
  bannerUnit_.reset();
  bannerShown_ = bannerLoaded_ = bannerAwaitsNetwork_ = false;
  Stop(bannerLoad_);
  Stop(bannerRefresh_);
  Refresh();
}

bool DesktopAdMediationSdk::IsBannerVisible() const { return bannerUnit_ && bannerShown_ && bannerLoaded_; }

// Brings the node into line with the flags, so it has to follow each change to them. A visible
// banner also moves the overlay in front of siblings added since.
void DesktopAdMediationSdk::Refresh() {
  if (Node* banner = banner_.Get()) {
    banner->SetActive(IsBannerVisible());
    if (IsBannerVisible()) {
      if (Node* overlay = overlay_.Get()) overlay->SetAsLastSibling();
    }
  }
}

const char* ToString(DesktopAdMediationSdk::Format format) {
  switch (format) {
    case DesktopAdMediationSdk::Format::Banner:
      return "banner";
    case DesktopAdMediationSdk::Format::Interstitial:
      return "interstitial";
    case DesktopAdMediationSdk::Format::Rewarded:
      return "rewarded";
  }
  // Reached for a value outside the three formats.
  return "none";
}

}  // namespace Lumivar
