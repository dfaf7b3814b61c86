// The ad placement policy in the real game: the level gate, the cooldowns, the rewarded offers,
// the banner and the consent at start-up, over the recording desktop ad stand-in and played
// through the automation mode's taps.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "achievements/screens/ui_profile_view.h"
#include "engine/render/canvas_scaler.h"
#include "flow/config/config.h"
#include "flow/debug_view.h"
#include "flow/game_controller.h"
#include "flow/standart_levels_controller.h"
#include "kitty/kitty_levels_controller.h"
#include "localization/localization_manager.h"
#include "monetisation/ads/ads.h"
#include "monetisation/ads/ads_init.h"
#include "monetisation/consent/ui_gdpr_view.h"
#include "platform/ads/desktop_ad_mediation_sdk.h"
#include "presentation/board/ui_flask_game_type_view_base.h"
#include "presentation/ui_game_view.h"
#include "presentation/ui_pop_up_view.h"
#include "tests/app/game_fixture.h"

namespace Lumivar::TestGame {
namespace {

using Format = DesktopAdMediationSdk::Format;

// Four moves on level 11 that leave history for four undos.
constexpr const char* FOUR_MOVES =
    "goto 11\nsettle\n"
    "tap flask 0\ntap flask 2\nsettle\ntap flask 1\ntap flask 0\nsettle\n"
    "tap flask 1\ntap flask 2\nsettle\ntap flask 0\ntap flask 1\nsettle\n";

class AdsPolicy : public GameFixture {
 protected:
  // A region without consent rules: the SDK starts at once; both full-screen ads are loaded.
  void StartWithAds(const char* region = "US") {
    regionCode = region;
    Start();
    Play("wait 2");
    ASSERT_TRUE(Sdk().IsInterstitialReady(Config::INTERSTITIAL_AD_UNIT_ID));
    ASSERT_TRUE(Sdk().IsRewardedAdReady(Config::REWARDED_AD_UNIT_ID));
  }
  DesktopAdMediationSdk& Sdk() { return standIns->ads; }
  AdsInit& Policy() { return *game.adsInit; }
  std::shared_ptr<Level> CurrentLevel() {
    if (game.gameController->GetGameType() == GameType::KittyQuest) return game.kittyLevelsController->CurrentLevel();
    return game.standartLevelsController->CurrentLevel();
  }
  // The placements of the show calls of one format so far.
  std::vector<std::string> Shows(const char* call) {
    std::vector<std::string> placements;
    for (const auto& record : Sdk().RecordsOf(call)) placements.push_back(record.detail);
    return placements;
  }
  std::vector<std::string> Interstitials() { return Shows("ShowInterstitial"); }
  // Closes the ad on screen once it can be closed (an interstitial after its delay).
  void CloseAd() {
    Play("wait " + std::to_string(Sdk().SecondsLeft() + 0.1) + "\ntap ad.close\nsettle");
    ASSERT_FALSE(Sdk().Showing());
  }
  // Wins the level in play and continues from the finish screen into the next one.
  void WinAndContinue() { Play("solve\nsettle\nwait 1\nsettle\ntap next\nwait 0.5"); }
  void ArmContinueCooldown() {
    Play("goto 5\nsettle");
    WinAndContinue();
    ASSERT_EQ(Interstitials(), std::vector<std::string>{"continue_lvl"});
    CloseAd();
  }
  std::string Message() {
    return game.popUpView->IsShown() ? game.popUpView->messageText.Get()->text : std::string("(none)");
  }
  // Offline in a region without consent rules, the configuration applied: the banner is
  // created and its first load fails.
  void StartOfflineWithConfiguration() {
    regionCode = "US";
    reachability.Set(Engine::NetworkReachability::NotReachable);
    Start();
    Config::IsQUORConfigFetched = true;
    Config::ForceUpdate();
  }
  // The whole frame as drawn now, row by row.
  std::vector<Engine::Color> DrawFrame() {
    platform->drawEveryFrame = true;
    platform->Render(scene);
    std::vector<Engine::Color> pixels;
    for (int y = 0; y < platform->Height(); ++y) {
      for (int x = 0; x < platform->Width(); ++x) pixels.push_back(platform->PixelAt(x, y));
    }
    return pixels;
  }
};

// The gate counts the level being entered: the next level is loaded before the screen changes.
struct GateCase {
  int won;
  bool shown;
};
class ContinueGate : public AdsPolicy, public ::testing::WithParamInterface<GateCase> {};

TEST_P(ContinueGate, AnInterstitialFollowsAContinueIntoTheGateLevelOrLater) {
  StartWithAds();
  Play("goto " + std::to_string(GetParam().won) + "\nsettle");
  WinAndContinue();
  EXPECT_EQ(Policy().CurrentLevelId(), GetParam().won + 1);
  const std::vector<std::string> expected =
      GetParam().shown ? std::vector<std::string>{"continue_lvl"} : std::vector<std::string>{};
  EXPECT_EQ(Interstitials(), expected) << "won level " << GetParam().won;
  EXPECT_EQ(Sdk().Showing() == Format::Interstitial, GetParam().shown);
}
INSTANTIATE_TEST_SUITE_P(Levels, ContinueGate,
                         ::testing::Values(GateCase{1, false}, GateCase{2, true}, GateCase{7, true}));

// A restart asks for an interstitial behind the same gate, which the Kitty quest does not have.
struct RestartCase {
  GameType type;
  int level;
  bool shown;
};
class RestartGate : public AdsPolicy, public ::testing::WithParamInterface<RestartCase> {};

TEST_P(RestartGate, ARestartShowsAnInterstitialPastTheGateAndAlwaysInTheKittyQuest) {
  StartWithAds();
  if (GetParam().type == GameType::KittyQuest) {
    game.gameController->SetGameType(GameType::KittyQuest);
    Play("settle");
  } else {
    Play("goto " + std::to_string(GetParam().level) + "\nsettle");
  }
  Play("tap restart\nsettle");
  const std::vector<std::string> expected =
      GetParam().shown ? std::vector<std::string>{"restart_lvl"} : std::vector<std::string>{};
  EXPECT_EQ(Interstitials(), expected);
  if (!GetParam().shown) return;
  CloseAd();
  EXPECT_NEAR(Policy().CurrentInterCooldownTime(), 30, 0.5) << "a restart interstitial arms 30 s in both modes";
}
INSTANTIATE_TEST_SUITE_P(Modes, RestartGate,
                         ::testing::Values(RestartCase{GameType::Standart, 2, false},
                                           RestartCase{GameType::Standart, 3, true},
                                           RestartCase{GameType::KittyQuest, 1, true}));

// After a continue interstitial nothing shows until the cooldown has run, on the foreground's
// frame time only; a pause stops the clock.
TEST_F(AdsPolicy, AContinueCooldownHoldsRestartsBackAndStandsStillInTheBackground) {
  StartWithAds();
  ArmContinueCooldown();
  EXPECT_NEAR(Policy().CurrentInterCooldownTime(), Config::INTER_CONTINUE_COOLDOWN_TIME, 0.5);
  struct Step {
    const char* play;
    bool shown;
  } steps[] = {
      {"wait 20\ntap restart\nsettle", false},
      {"pause\nwait 60\nresume\ntap restart\nsettle", false},
      {"wait 10\ntap restart\nsettle", true},
  };
  std::size_t expected = 1;
  for (const auto& step : steps) {
    Play(step.play);
    if (step.shown) ++expected;
    EXPECT_EQ(Interstitials().size(), expected) << step.play;
  }
  EXPECT_EQ(Interstitials().back(), "restart_lvl");
}

// A granted reward pauses interstitials for 10 s in the standard game and 20 s in the Kitty quest,
// even with the continue cooldown over.
struct RewardPauseCase {
  GameType type;
  float pause;
};
class RewardPause : public AdsPolicy, public ::testing::WithParamInterface<RewardPauseCase> {};

TEST_P(RewardPause, AGrantedRewardHoldsInterstitialsBackForItsPause) {
  StartWithAds();
  Play("goto 5\nsettle");
  if (GetParam().type == GameType::KittyQuest) {
    game.gameController->SetGameType(GameType::KittyQuest);
    Play("settle");
  }
  Play("tap extra\nwait 5.5");
  CloseAd();
  ASSERT_TRUE(CurrentLevel()->IsExtraFlasksAdded());
  EXPECT_EQ(Shows("ShowRewardedAd"), std::vector<std::string>{"add_bottle"});
  const float left = Policy().CurrentInterByRewardCooldownTime();
  EXPECT_GT(left, GetParam().pause - 2);
  EXPECT_LE(left, GetParam().pause);
  Play("wait " + std::to_string(left - 1) + "\ntap restart\nsettle");
  EXPECT_TRUE(Interstitials().empty()) << "a restart inside the pause";
  Play("wait 2\ntap restart\nsettle");
  EXPECT_EQ(Interstitials(), std::vector<std::string>{"restart_lvl"}) << "a restart after the pause";
}
INSTANTIATE_TEST_SUITE_P(Modes, RewardPause,
                         ::testing::Values(RewardPauseCase{GameType::Standart, 10},
                                           RewardPauseCase{GameType::KittyQuest, 20}));

// The undo refill: watched to the end the undos are back; closed early, offline or without fill
// nothing is granted and the player reads why. Offline, nothing starts loading.
struct UndoCase {
  const char* name;
  const char* before;  // commands before the undo that asks for the video
  const char* after;   // commands after it
  int undoCount;
  const char* messageKey;
  bool loadsAfterTheUndo;
};
// The loaded video fails to display and none loads after it; its message has gone.
#define USE_UP_THE_VIDEO "ads fill off\nads fail-display\ntap extra\nwait 6\n"
class UndoRefill : public AdsPolicy, public ::testing::WithParamInterface<UndoCase> {};

TEST_P(UndoRefill, TheUndoVideoRefillsOnlyWhenWatchedToTheEnd) {
  const UndoCase& c = GetParam();
  StartWithAds();
  Play(FOUR_MOVES);
  Play("tap undo\ntap undo\ntap undo\nsettle");
  ASSERT_EQ(CurrentLevel()->UndoCount(), 0);
  Play(c.before);
  const auto loadsBefore = Sdk().RecordsOf("LoadRewardedAd").size();
  Play("tap undo");
  Play(c.after);
  EXPECT_EQ(CurrentLevel()->UndoCount(), c.undoCount) << c.name;
  EXPECT_EQ(Message(), c.messageKey[0] ? LocalizationManager::GetTranslate(c.messageKey) : "(none)") << c.name;
  EXPECT_EQ(Sdk().RecordsOf("LoadRewardedAd").size() > loadsBefore, c.loadsAfterTheUndo) << c.name;
  if (c.undoCount == 0) {
    EXPECT_FLOAT_EQ(Policy().CurrentInterByRewardCooldownTime(), 0) << c.name;
  }
}
INSTANTIATE_TEST_SUITE_P(
    Outcomes, UndoRefill,
    ::testing::Values(UndoCase{"watched", "", "wait 5.5\ntap ad.close\nsettle", 3, "", true},
                      UndoCase{"closed early", "", "wait 2\ntap ad.close\nwait 0.1", 0, "rewardedVideoNotReceived",
                               true},
                      UndoCase{"offline", USE_UP_THE_VIDEO "net off\n", "wait 0.1", 0, "noInternet", false},
                      UndoCase{"no fill", USE_UP_THE_VIDEO, "wait 0.1", 0, "rewardedVideoNotAvailable", true}),
    [](const auto& info) {
      std::string name = info.param.name;
      for (char& ch : name) {
        if (ch == ' ') ch = '_';
      }
      return name;
    });

// The banner: created once, after both the SDK and the configuration are ready, whichever is
// last, however often the configuration is updated.
class BannerReady : public AdsPolicy, public ::testing::WithParamInterface<bool> {
 protected:
  void ConfigurationArrives() {
    Config::IsQUORConfigFetched = true;
    Config::ForceUpdate();
  }
};

TEST_P(BannerReady, TheBannerIsCreatedOnceBothAreReadyWhicheverComesLast) {
  const bool configFirst = GetParam();
  regionCode = "US";
  Start();
  if (configFirst) {
    ConfigurationArrives();
    EXPECT_TRUE(Sdk().RecordsOf("CreateBanner").empty()) << "the SDK has not answered yet";
    Play("wait 2");
  } else {
    Play("wait 2");
    EXPECT_TRUE(Sdk().RecordsOf("CreateBanner").empty()) << "the configuration has not come yet";
    ConfigurationArrives();
  }
  ConfigurationArrives();
  Play("wait 1");
  EXPECT_EQ(Sdk().RecordsOf("CreateBanner").size(), 1u);
  EXPECT_EQ(Sdk().RecordsOf("ShowBanner").size(), 1u);
  EXPECT_TRUE(Policy().IsBannerEnabled());
  EXPECT_TRUE(Sdk().IsBannerVisible());
}
INSTANTIATE_TEST_SUITE_P(Orders, BannerReady, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "ConfigurationFirst" : "SdkFirst"; });

TEST_F(AdsPolicy, TheBannerHidesUnderTheProfileAndReturnsWhenItCloses) {
  StartWithAds();
  Config::IsQUORConfigFetched = true;
  Config::ForceUpdate();
  Play("wait 1.5");
  ASSERT_TRUE(Sdk().IsBannerVisible());
  struct Step {
    const char* play;
    bool visible;
  } steps[] = {{"tap menu\nsettle", false}, {"tap profile.close\nsettle", true}, {"tap menu\nsettle", false}};
  for (const auto& step : steps) {
    Play(step.play);
    EXPECT_EQ(Sdk().IsBannerVisible(), step.visible) << step.play;
    EXPECT_EQ(Policy().IsBannerEnabled(), step.visible) << step.play;
  }
}

// The SDK is made before the scene is built; its overlay still lies above every screen, so an ad
// covers them and takes the taps first.
TEST_F(AdsPolicy, TheOverlayLiesAboveEveryScreen) {
  StartWithAds();
  const Engine::Node& overlay = *Sdk().Overlay();
  ASSERT_EQ(overlay.Parent(), &scene.Root());
  std::vector<const Engine::Component*> screens = {game.popUpView, game.gdprView, game.debugView};
  for (const auto& [key, screen] : game.screens) screens.push_back(screen);
  for (const Engine::Component* screen : screens) {
    EXPECT_GT(overlay.SiblingIndex(), screen->GetNode()->SiblingIndex()) << screen->GetNode()->Name();
  }
}

// Drawn with and without the banner, and without the boards and the game screen's bottom row:
// the banner draws only in its strip, and nothing of the boards or the buttons lies under it.
TEST_F(AdsPolicy, TheBoardsAndTheInLevelButtonsKeepClearOfTheBanner) {
  const int W = platform->Width(), H = platform->Height();
  StartWithAds();
  Config::IsQUORConfigFetched = true;
  Config::ForceUpdate();
  Play("wait 1.5\ngoto 781\nsettle");
  ASSERT_EQ(CurrentLevel()->Flasks().size(), 14u);
  ASSERT_TRUE(Sdk().IsBannerVisible());
  Engine::Node& banner = *Sdk().Overlay()->Find("Banner");
  const Engine::Rect strip = banner.Rect().WorldRect();
  const int top = static_cast<int>(std::floor(Engine::CanvasScaler::Fit(W, H).ToScreen(strip.Max()).y));
  ASSERT_GT(top, H * 3 / 4);
  ASSERT_LT(top, H);
  auto draw = [this] { return DrawFrame(); };
  // Rows [from, to) that differ between two pictures.
  auto differing = [&](const std::vector<Engine::Color>& a, const std::vector<Engine::Color>& b, int from, int to) {
    int rows = 0;
    for (int y = from; y < to; ++y) {
      for (int x = 0; x < W; ++x) {
        const Engine::Color p = a[y * W + x], q = b[y * W + x];
        if (std::fabs(p.r - q.r) + std::fabs(p.g - q.g) + std::fabs(p.b - q.b) > 0.02f) {
          ++rows;
          break;
        }
      }
    }
    return rows;
  };
  const auto withBanner = draw();
  std::filesystem::create_directories(LUMIVAR_SCREENSHOT_DIR);
  EXPECT_TRUE(platform->Screenshot(std::filesystem::path(LUMIVAR_SCREENSHOT_DIR) / "banner_under_14_flasks.png"));
  banner.SetActive(false);
  const auto underBanner = draw();
  EXPECT_EQ(differing(withBanner, underBanner, 0, top - 1), 0) << "the banner draws outside its strip";
  EXPECT_GT(differing(withBanner, underBanner, top + 1, H), (H - top) / 2) << "the banner is drawn";
  // The board's own sky stays; its flasks and the buttons go.
  std::vector<Engine::Node*> gone = {game.gameView->GetNode()->Find("BottomBar"),
                                     game.gameView->GetNode()->Find("KittyButton")};
  std::vector<Engine::Node*> walk = {game.standartGameTypeView->GetNode()};
  while (!walk.empty()) {
    Engine::Node* node = walk.back();
    walk.pop_back();
    for (const auto& child : node->Children())
      (child->Name().rfind("Flask", 0) == 0 ? gone : walk).push_back(child.get());
  }
  ASSERT_GT(gone.size(), 2u) << "the board's flasks";
  for (Engine::Node* node : gone) node->SetActive(false);
  const auto bare = draw();
  EXPECT_GT(differing(underBanner, bare, 0, top), H / 4) << "the board and the buttons were drawn";
  EXPECT_EQ(differing(underBanner, bare, top, H), 0) << "something of the board or the buttons lies under the banner";
}

// Offline nothing can load into the banner: nothing is drawn along the bottom and the in-level
// buttons keep their places there; once the network is back and an ad is drawn, they stand
// above it. Seen in pixels: the rows the buttons paint (the frame against the frame without
// them) end below the banner strip's top without a banner and above it with one.
TEST_F(AdsPolicy, TheButtonsUseTheBannersRoomUntilAnAdIsDrawnThere) {
  const int W = platform->Width(), H = platform->Height();
  StartOfflineWithConfiguration();
  Play("wait 3");
  ASSERT_TRUE(Policy().IsBannerCreated());
  Engine::Node& banner = *Sdk().Overlay()->Find("Banner");
  const int top = static_cast<int>(
      std::floor(Engine::CanvasScaler::Fit(W, H).ToScreen(Engine::Vec2{0, DesktopAdMediationSdk::BANNER_HEIGHT}).y));
  Engine::Node& buttons = *game.gameView->GetNode()->Find("BottomBar");
  // The lowest row the buttons paint.
  auto look = [&](const char* name) {
    const auto with = DrawFrame();
    EXPECT_TRUE(platform->Screenshot(std::filesystem::path(LUMIVAR_SCREENSHOT_DIR) / name));
    buttons.SetActive(false);
    const auto without = DrawFrame();
    buttons.SetActive(true);
    int lowest = -1;
    for (int y = 0; y < H; ++y) {
      for (int x = 0; x < W; ++x) {
        const Engine::Color p = with[y * W + x], q = without[y * W + x];
        if (std::fabs(p.r - q.r) + std::fabs(p.g - q.g) + std::fabs(p.b - q.b) > 0.05f) {
          lowest = y;
          break;
        }
      }
    }
    return lowest;
  };
  std::filesystem::create_directories(LUMIVAR_SCREENSHOT_DIR);
  const int offline = look("banner_offline.png");
  EXPECT_FALSE(banner.ActiveInHierarchy()) << "nothing loaded, nothing drawn";
  EXPECT_EQ(std::string(ToString(Ads::Instance()->Banner())), "waiting");
  EXPECT_GT(offline, top) << "the buttons reach into the strip no banner uses";

  reachability.Set(Engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  Play("wait 1.5\nsettle");
  ASSERT_TRUE(Sdk().IsBannerVisible());
  EXPECT_EQ(std::string(ToString(Ads::Instance()->Banner())), "shown");
  const int online = look("banner_back_online.png");
  EXPECT_GT(online, 0);
  EXPECT_LT(online, top) << "the buttons stand above the banner";
}

// A banner that arrives while a flask is up (in flight or lifted) raises the buttons at once;
// the board moves once the flask is down, so the pour plays to its end and a lifted flask stays
// lifted for the player's next tap.
struct FlaskUpCase {
  const char* name;
  const char* taps;
  const char* after;
};
class BannerWithAFlaskUp : public AdsPolicy, public ::testing::WithParamInterface<FlaskUpCase> {};

TEST_P(BannerWithAFlaskUp, TheBoardMakesRoomOnceNoFlaskIsUp) {
  StartOfflineWithConfiguration();
  Play("goto 11\nsettle\nwait 3");
  Engine::Node& buttons = *game.gameView->GetNode()->Find("BottomBar");
  const float restingY = buttons.Rect().anchoredPosition.y;
  reachability.Set(Engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  Play("wait 0.85");
  Play(GetParam().taps);
  UIFlaskGameTypeViewBase& board = *game.standartGameTypeView;
  for (int frame = 0; frame < 60 && !Sdk().IsBannerVisible(); ++frame) runner->RunFrames(1);
  ASSERT_TRUE(Sdk().IsBannerVisible());
  runner->RunFrames(2);
  EXPECT_TRUE(board.HasPourInFlight() || board.SelectedFlask()) << "the flask is still up";
  EXPECT_FLOAT_EQ(buttons.Rect().anchoredPosition.y, restingY + DesktopAdMediationSdk::BANNER_HEIGHT);
  EXPECT_FALSE(Policy().IsBannerInset());
  Play(GetParam().after);
  EXPECT_TRUE(Policy().IsBannerInset());
  EXPECT_EQ(CurrentLevel()->HistoryCount(), 1) << "the pour counted once";
  EXPECT_FALSE(board.HasPourInFlight() || board.SelectedFlask());
}
INSTANTIATE_TEST_SUITE_P(Flasks, BannerWithAFlaskUp,
                         ::testing::Values(FlaskUpCase{"InFlight", "tap flask 0\ntap flask 2", "settle"},
                                           FlaskUpCase{"Lifted", "tap flask 0\nsettle", "tap flask 2\nsettle"}),
                         [](const auto& info) { return info.param.name; });

// Consent at start-up: in an affected region with no answer stored the screen comes first and
// the SDK is not started; the answer starts it, telling it the answer first.
struct ConsentCase {
  const char* region;
  const char* answer;  // taps on the consent screen, empty when it must not show
  const char* sdkConsent;
};
class ConsentAtStart : public AdsPolicy, public ::testing::WithParamInterface<ConsentCase> {};

TEST_P(ConsentAtStart, TheSdkStartsOnlyOnceTheConsentQuestionIsSettled) {
  const ConsentCase& c = GetParam();
  regionCode = c.region;
  Start();
  Play("wait 3");
  const bool asked = c.answer[0] != 0;
  EXPECT_EQ(game.gdprView->ShownForm(), asked ? "mini" : "") << c.region;
  EXPECT_EQ(Sdk().RecordsOf("InitializeSdk").size(), asked ? 0u : 1u) << c.region;
  if (!asked) return;
  Play(c.answer);
  Play("wait 2");
  ASSERT_EQ(Sdk().RecordsOf("InitializeSdk").size(), 1u) << c.answer;
  const auto consent = Sdk().RecordsOf("SetHasUserConsent");
  ASSERT_EQ(consent.size(), 1u);
  EXPECT_EQ(consent[0].detail, c.sdkConsent);
  std::vector<std::string> calls;
  for (const auto& record : Sdk().Records()) {
    if (record.call == "SetHasUserConsent" || record.call == "InitializeSdk") calls.push_back(record.call);
  }
  EXPECT_EQ(calls, (std::vector<std::string>{"SetHasUserConsent", "InitializeSdk"}))
      << "the SDK learns the answer first";
  EXPECT_TRUE(Sdk().IsRewardedAdReady(Config::REWARDED_AD_UNIT_ID));
}
INSTANTIATE_TEST_SUITE_P(Regions, ConsentAtStart,
                         ::testing::Values(ConsentCase{"US", "", ""}, ConsentCase{"CH", "", ""},
                                           ConsentCase{"DE", "tap consent.agree\nwait 0.6", "true"},
                                           ConsentCase{"fr", "tap consent.readmore\nsettle\ntap consent.cancel\nsettle",
                                                       "false"}));

}  // namespace
}  // namespace Lumivar::TestGame
