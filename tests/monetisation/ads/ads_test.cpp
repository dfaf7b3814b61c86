// The ad wrapper over the desktop stand-in: start once, keep both full-screen ads loaded, retry
// with back-off, the ad-not-shown and revenue reports, and the rewarded ad judged on its own.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/render/canvas_scaler.h"
#include "engine/render/headless_platform.h"
#include "flow/config/config.h"
#include "tests/monetisation/ads/ads_fixture.h"

namespace {

using namespace Lumivar;
using AdsTest::AdsFixture;
using Format = DesktopAdMediationSdk::Format;

class AdsWrapper : public AdsFixture {
 protected:
  // Each format has a fixed placement, so a test that cares about placements calls the wrapper
  // directly instead.
  void ShowFullScreen(bool rewarded) {
    if (rewarded) {
      ads.ShowRewardedAd("add_undo_steps");
    } else {
      ads.ShowInterstitial("continue_lvl");
    }
  }
};

TEST_F(AdsWrapper, StartsOnceWithTheConfiguredUnitsAndKeepsTheKeyOutOfItsRecords) {
  ads.Initialize("", "", "");
  // These units differ from the configured ones so that a second start would show: if it replaced
  // anything, the three unit checks below would read these values.
  ads.Initialize("aaaaaaaaaaaaaaaa", "bbbbbbbbbbbbbbbb", "cccccccccccccccc");
  EXPECT_EQ(ads.InterstitialAdUnitId(), Config::INTERSTITIAL_AD_UNIT_ID);
  EXPECT_EQ(ads.RewardedAdUnitId(), Config::REWARDED_AD_UNIT_ID);
  EXPECT_EQ(ads.BannerAdUnitId(), Config::BANNER_AD_UNIT_ID);
  EXPECT_EQ(sdk.RecordsOf("InitializeSdk").size(), 1u) << "a second Initialize changes nothing";
  // An ASSERT, since the next line indexes the first record and must not run on an empty list.
  ASSERT_EQ(sdk.RecordsOf("SetSdkKey").size(), 1u);
  // The record holds the length of the key, not the key, so the call can be checked without the
  // key reaching a record. The loop after it searches the detail of every record taken so far, not
  // only this one.
  EXPECT_EQ(sdk.RecordsOf("SetSdkKey")[0].detail, "86 characters");
  for (const auto& record : sdk.Records()) EXPECT_EQ(record.detail.find(Config::AD_SDK_KEY), std::string::npos);
}

TEST_F(AdsWrapper, DoesNothingUntilTheSdkReportsItIsInitialised) {
  // No time runs between this call and the RunUntil below, so everything up to there meets an SDK
  // that was started but has not yet answered.
  ads.Initialize("", "", "");
  EXPECT_FALSE(ads.IsSdkInitialized());
  EXPECT_FALSE(ads.CreateBanner("gameplay_bottom"));
  EXPECT_FALSE(ads.ShowBanner());
  EXPECT_FALSE(ads.IsInterstitialReady());
  ads.ShowInterstitial("continue_lvl");
  ads.ShowRewardedAd("add_undo_steps");
  // A show before initialisation is dropped without a trace: no ad-not-shown report, no error for
  // the rewarded ad and no raised flag. Compare a show after initialisation with nothing loaded,
  // which does report.
  EXPECT_TRUE(reports.empty());
  EXPECT_TRUE(errors.empty());
  EXPECT_FALSE(Ads::IsAdsWillDisplayed());
  // The 0.05 s carries the clock just past the delay, so the answer has been handled by the time
  // the checks run.
  RunUntil(Now() + sdk.GetSettings().initializeDelay + 0.05);
  EXPECT_TRUE(ads.IsSdkInitialized());
  EXPECT_TRUE(sdk.IsMuted());
  // The rewarded ad is asked for first.
  const auto loads = sdk.Records();
  // rfind with position 0 matches only at the start, so this keeps the calls whose name begins
  // with "Load". Comparing the whole list checks the order and also that nothing else was loaded,
  // such as a banner for the CreateBanner refused above.
  std::vector<std::string> order;
  for (const auto& record : loads) {
    if (record.call.rfind("Load", 0) == 0) order.push_back(record.call);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"LoadRewardedAd", "LoadInterstitial"}));
  RunUntil(Now() + sdk.GetSettings().loadDelay + 0.05);
  EXPECT_TRUE(ads.IsInterstitialReady());
  EXPECT_TRUE(ads.IsRewardedAdReady());
}

TEST_F(AdsWrapper, FailedLoadsAreRetriedAfterTwoFourEightAndEightSeconds) {
  // Set before the start so that the very first load already fails and the back-off begins from
  // its first step.
  sdk.SetFill(false);
  StartAds();
  // Four waits of 2 + 4 + 8 + 8 = 22 s, plus a load delay for each of the four failed loads that
  // come before a retry, plus half a second of slack. That is long enough for the fifth load to
  // start.
  RunUntil(Now() + 2 + 4 + 8 + 8 + 4 * sdk.GetSettings().loadDelay + 0.5);
  const auto loads = sdk.RecordsOf("LoadInterstitial");
  // Five loads give the four gaps measured below; with fewer, loads[i + 1] would read past the
  // end.
  ASSERT_GE(loads.size(), 5u);
  const double expected[] = {2, 4, 8, 8};
  for (std::size_t i = 0; i < 4; ++i) {
    // Each retry waits out the failed load first.
    const double gap = loads[i + 1].time - loads[i].time - sdk.GetSettings().loadDelay;
    EXPECT_NEAR(gap, expected[i], 0.05) << "retry " << i + 1;
  }
  // A lower bound, because the fifth load may itself have failed within the slack and been counted
  // too.
  EXPECT_GE(ads.RetryAttempt(AdvertisingType::Interstitial), 4);
  EXPECT_EQ(ads.GetErrorCode(AdvertisingType::Interstitial), DesktopAdMediationSdk::NO_FILL_CODE);
  sdk.SetFill(true);
  // The next retry can be a full 8 s away, and its load then has to finish as well.
  RunUntil(Now() + 8 + sdk.GetSettings().loadDelay + 0.1);
  EXPECT_TRUE(ads.IsInterstitialReady());
  EXPECT_EQ(ads.RetryAttempt(AdvertisingType::Interstitial), 0) << "a success resets the count";
}

TEST_F(AdsWrapper, TheFirstNotShownReportAfterALoadCarriesTheNetworkTheNextOnesDoNot) {
  StartAds();
  // The ad is loaded and the show is accepted, but putting it on screen fails. This is a different
  // path from a show that finds nothing loaded, which the second call below takes.
  sdk.FailNextDisplay();
  ads.ShowInterstitial("continue_lvl");
  EXPECT_TRUE(Ads::IsAdsWillDisplayed());
  // The failure arrives with the frames, not inside ShowInterstitial, which is why the flag is
  // still set on the line above.
  Frames(2);
  EXPECT_FALSE(Ads::IsAdsWillDisplayed()) << "a display failure clears the flag";
  ads.ShowInterstitial("restart_lvl");  // nothing loaded now: a load starts and it is reported
  const auto notShown = NotShown();
  ASSERT_EQ(notShown.size(), 2u);
  // The count is the value before this report, so the first one says 0 and the second 1. The
  // network is given once after a load and is empty from then on, until another ad has loaded.
  struct Case {
    const char* placement;
    const char* countInRow;
    const char* network;
  } cases[] = {{"continue_lvl", "0", "Lumivar House"}, {"restart_lvl", "1", ""}};
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(notShown[i].Get("placement"), cases[i].placement);
    EXPECT_EQ(notShown[i].Get("count_in_row"), cases[i].countInRow);
    EXPECT_EQ(notShown[i].Get("network"), cases[i].network);
    EXPECT_EQ(notShown[i].Get("type"), "interstitial");
    // Both reports carry the code of the display failure. The second show never reached the
    // screen, so it repeats the last error known for the format, and the reason word follows from
    // that code.
    EXPECT_EQ(notShown[i].Get("error_code"), "-5209");
    EXPECT_EQ(notShown[i].Get("reason"), "internal_error");
  }
  EXPECT_TRUE(errors.empty()) << "an interstitial not shown raises no error";
  // One load comes from the start and one from the second show, so the display failure did not ask
  // for a new ad by itself.
  EXPECT_EQ(sdk.RecordsOf("LoadInterstitial").size(), 2u) << "only the second show loads";
}

TEST_F(AdsWrapper, ARewardedShowWithNothingLoadedTellsOfflineFromNoFill) {
  sdk.SetFill(false);
  StartAds();
  // The last field says whether the show itself asks for a new ad: offline it does not, while with
  // a network and no fill it does.
  struct Case {
    Engine::NetworkReachability network;
    Ads::ErrorType error;
    bool loads;
  } cases[] = {{Engine::NetworkReachability::NotReachable, Ads::ErrorType::NoInternet, false},
               {Engine::NetworkReachability::ReachableViaCarrierDataNetwork, Ads::ErrorType::NoAds, true}};
  for (const auto& c : cases) {
    RunUntil(Now() + 30);  // the retry in flight is done
    errors.clear();
    reports.clear();
    reachability.Set(c.network);
    // Counted after the network is set, and no time runs before the count is compared, so any
    // increase is the show's own load and not a scheduled retry.
    const auto before = sdk.RecordsOf("LoadRewardedAd").size();
    ads.ShowRewardedAd("add_bottle");
    // Comparing the whole vector also checks that one show raises a single error.
    EXPECT_EQ(errors, std::vector<Ads::ErrorType>{c.error});
    EXPECT_EQ(sdk.RecordsOf("LoadRewardedAd").size() > before, c.loads);
    ASSERT_EQ(NotShown().size(), 1u);
    EXPECT_EQ(NotShown()[0].Get("type"), "rewardedVideo");
    EXPECT_EQ(NotShown()[0].Get("placement"), "add_bottle");
  }
}

TEST_F(AdsWrapper, ARewardedAdGrantsOnlyWhenWatchedToTheEnd) {
  // The watch times lie on both sides of the countdown's end. The short watch after the rewarded
  // one checks that an earned reward does not carry over to the next ad.
  struct Case {
    double watch;
    int rewards;
    std::vector<Ads::ErrorType> errors;
  } cases[] = {{2.0, 0, {Ads::ErrorType::NoReceived}}, {5.2, 1, {}}, {1.0, 0, {Ads::ErrorType::NoReceived}}};
  for (const auto& c : cases) {
    rewards = 0;
    errors.clear();
    // On the first pass the SDK has not started, so this only moves the clock and StartAds below
    // does the loading. On later passes it gives the load that follows a closed ad time to finish.
    RunUntil(Now() + 3);  // the next ad has loaded
    if (!ads.IsSdkInitialized()) StartAds();
    ASSERT_TRUE(ads.IsRewardedAdReady());
    ads.ShowRewardedAd("add_undo_steps");
    EXPECT_TRUE(Ads::IsAdsWillDisplayed());
    EXPECT_EQ(ads.CurrentAdvertisingType(), AdvertisingType::Rewarded);
    RunUntil(Now() + c.watch);
    // Reaching the end of the countdown does not close the ad: in the 5.2 s case the flag is still
    // set here and falls only with Close.
    EXPECT_TRUE(Ads::IsAdsWillDisplayed());
    ASSERT_TRUE(sdk.Close()) << "a rewarded ad can be closed at any time";
    EXPECT_FALSE(Ads::IsAdsWillDisplayed());
    // Read right after Close with no frame between, so both the reward and the error must have
    // been raised by the time Close returns.
    EXPECT_EQ(rewards, c.rewards) << "watched " << c.watch << " s";
    EXPECT_EQ(errors, c.errors) << "watched " << c.watch << " s";
  }
}

TEST_F(AdsWrapper, AnInterstitialClosesOnlyAfterItsDelayAndThenLoadsTheNext) {
  StartAds();
  ads.ShowInterstitial("continue_lvl");
  ASSERT_EQ(sdk.Showing(), Format::Interstitial);
  EXPECT_FALSE(sdk.Close());
  RunUntil(Now() + sdk.GetSettings().interstitialCloseDelay + 0.05);
  EXPECT_TRUE(sdk.Close());
  EXPECT_EQ(interstitialsClosed, 1);
  EXPECT_FALSE(Ads::IsAdsWillDisplayed());
  // One load from the start and one set off by the close, with no further time run.
  EXPECT_EQ(sdk.RecordsOf("LoadInterstitial").size(), 2u);
}

TEST_F(AdsWrapper, RevenueIsRaisedWithItsFormatNameAndNeverWhenNothingWasPaid) {
  StartAds();
  // A null format means that no revenue may be raised at all, as for 0 and -1. The value 7 is no
  // known format but was paid, so it is still raised, with an empty format name.
  struct Case {
    AdvertisingType type;
    double revenue;
    const char* format;
  } cases[] = {{AdvertisingType::Banner, 0.01, "ad_impr_ban"},   {AdvertisingType::Interstitial, 0.02, "ad_impr_int"},
               {AdvertisingType::Rewarded, 0.03, "ad_impr_rev"}, {static_cast<AdvertisingType>(7), 0.04, ""},
               {AdvertisingType::Rewarded, 0, nullptr},          {AdvertisingType::Rewarded, -1, nullptr}};
  for (const auto& c : cases) {
    revenues.clear();
    ads.SendAdRevenueAnalytics(c.type, "net", c.revenue, "placement");
    if (!c.format) {
      EXPECT_TRUE(revenues.empty()) << c.revenue;
      continue;
    }
    ASSERT_EQ(revenues.size(), 1u);
    EXPECT_EQ(revenues[0].format, c.format);
    EXPECT_EQ(revenues[0].network, "net");
    EXPECT_DOUBLE_EQ(revenues[0].revenue, c.revenue);
  }
  // A shown interstitial pays through the SDK with its placement.
  revenues.clear();
  ads.ShowInterstitial("continue_lvl");
  // No frame has run since the show, so the impression is paid as soon as the ad goes on screen
  // and not when it closes.
  ASSERT_EQ(revenues.size(), 1u);
  EXPECT_EQ(revenues[0].format, "ad_impr_int");
  EXPECT_EQ(revenues[0].placement, "continue_lvl");
}

TEST_F(AdsWrapper, ValuesOutsideTheFormatsReadZeroAndChangeNothing) {
  const auto outside = static_cast<AdvertisingType>(3);
  EXPECT_EQ(ads.GetCountInRow(outside), 0);
  // Asked twice on purpose: for a real format the second read would give 1, as the banner shows
  // below, so a second 0 proves that nothing was counted.
  EXPECT_EQ(ads.GetCountInRow(outside), 0);
  EXPECT_EQ(ads.GetErrorCode(outside), 0);
  EXPECT_EQ(ads.GetNetworkName(outside), "");
  // GetCountInRow changes what it reads, so this check and the next cannot be swapped or repeated:
  // the first call returns 0 and leaves 1 behind.
  EXPECT_EQ(ads.GetCountInRow(AdvertisingType::Banner), 0);
  EXPECT_EQ(ads.GetCountInRow(AdvertisingType::Banner), 1) << "the count goes up after it is read";
  EXPECT_EQ(ads.GetCountInRow(AdvertisingType::Rewarded), 0) << "each format counts on its own";
}

TEST_F(AdsWrapper, BannerGoesFromNoneToShownAndHidden) {
  StartAds();
  EXPECT_EQ(ads.Banner(), Ads::BannerState::None);
  ASSERT_TRUE(ads.CreateBanner("gameplay_bottom"));
  // Creating the banner does not show it; ShowBanner has to be called as well, and then the load
  // has to arrive before anything is visible.
  EXPECT_EQ(ads.Banner(), Ads::BannerState::Hidden);
  ASSERT_TRUE(ads.ShowBanner());
  EXPECT_EQ(ads.Banner(), Ads::BannerState::Waiting) << "asked to show, nothing loaded into it yet";
  EXPECT_FALSE(sdk.IsBannerVisible());
  RunUntil(Now() + sdk.GetSettings().loadDelay + 0.05);
  EXPECT_EQ(ads.Banner(), Ads::BannerState::Shown);
  EXPECT_TRUE(sdk.IsBannerVisible());
  // The impression is paid when the loaded banner becomes visible, under the placement given to
  // CreateBanner. The ASSERT guards back(), which must not be called on an empty vector.
  ASSERT_FALSE(revenues.empty());
  EXPECT_EQ(revenues.back().format, "ad_impr_ban");
  EXPECT_EQ(revenues.back().placement, "gameplay_bottom");
  ASSERT_TRUE(ads.HideBanner());
  EXPECT_EQ(ads.Banner(), Ads::BannerState::Hidden);
  EXPECT_FALSE(sdk.IsBannerVisible());
  ASSERT_TRUE(ads.DestroyBanner());
  EXPECT_EQ(ads.Banner(), Ads::BannerState::None);
}

TEST_F(AdsWrapper, ABannerThatFailsToLoadIsReportedNotRetried) {
  sdk.SetFill(false);
  StartAds();
  // Drops anything reported while starting without fill, so the single report checked below is the
  // banner's.
  reports.clear();
  // ShowBanner is never called here: creating the banner is enough to start its load, and a failed
  // load is reported even though the banner was hidden.
  ASSERT_TRUE(ads.CreateBanner("gameplay_bottom"));
  RunUntil(Now() + sdk.GetSettings().loadDelay + 0.05);
  ASSERT_EQ(NotShown().size(), 1u);
  EXPECT_EQ(NotShown()[0].Get("placement"), "gameplay_bottom");
  EXPECT_EQ(NotShown()[0].Get("type"), "banner");
  EXPECT_EQ(NotShown()[0].Get("reason"), "no_fill");
}

// Offline the banner fails once and then waits for the network, however long that takes; the
// full-screen ads' retries wait too, and everything loads once the network is back.
TEST_F(AdsWrapper, OfflineTheBannerFailsOnceAndEveryLoadWaitsForTheNetwork) {
  // Offline before the start, so the first load of each format fails for want of a network.
  reachability.Set(Engine::NetworkReachability::NotReachable);
  StartAds();
  ASSERT_TRUE(ads.CreateBanner("gameplay_bottom"));
  ASSERT_TRUE(ads.ShowBanner());
  // Five minutes leaves room for many back-off steps of at most 8 s, so a single load for each
  // format shows that the retries are held and not merely slow.
  RunUntil(Now() + 300);
  ASSERT_EQ(NotShown().size(), 1u) << "one report for the banner, not one per refresh";
  EXPECT_EQ(NotShown()[0].Get("reason"), "no_network");
  EXPECT_EQ(ads.Banner(), Ads::BannerState::Waiting);
  EXPECT_TRUE(sdk.IsBannerWaitingForNetwork());
  EXPECT_EQ(sdk.RecordsOf("LoadInterstitial").size(), 1u) << "the retry after 2 s found no network and waits";
  EXPECT_EQ(sdk.RecordsOf("LoadRewardedAd").size(), 1u);
  EXPECT_TRUE(ads.IsRetryWaitingForNetwork(AdvertisingType::Interstitial));
  EXPECT_TRUE(ads.IsRetryWaitingForNetwork(AdvertisingType::Rewarded));
  // Waiting for the network does not count as an attempt: only the one real failure is in the
  // number.
  EXPECT_EQ(ads.RetryAttempt(AdvertisingType::Interstitial), 1);

  reachability.Set(Engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  const double back = Now();
  // One load delay is all that is allowed, so the held loads must start as soon as the network is
  // back, with no back-off before them.
  RunUntil(back + sdk.GetSettings().loadDelay + 0.05);
  EXPECT_TRUE(ads.IsInterstitialReady());
  EXPECT_TRUE(ads.IsRewardedAdReady());
  EXPECT_EQ(ads.RetryAttempt(AdvertisingType::Interstitial), 0);
  EXPECT_EQ(ads.Banner(), Ads::BannerState::Shown);
  EXPECT_TRUE(sdk.IsBannerVisible());
  // The banner's recovery adds no report; the one from the first failure stays the only one.
  EXPECT_EQ(NotShown().size(), 1u);
}

// While the application is in the background an ad stands still, as a video does: a rewarded
// ad's countdown and an interstitial's close delay go on from where they stopped on resume.
TEST_F(AdsWrapper, AFullScreenAdStandsStillWhileTheGameIsInTheBackground) {
  // Both formats share one body. What is timed differs: the countdown that earns the reward, or
  // the delay before the interstitial may be closed.
  struct Case {
    const char* name;
    bool rewarded;
  } cases[] = {{"rewarded", true}, {"interstitial", false}};
  StartAds();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The difference is what counts: one more reward for the rewarded ad, none for the
    // interstitial.
    const int rewardsBefore = rewards;
    const double length = c.rewarded ? sdk.GetSettings().rewardedDuration : sdk.GetSettings().interstitialCloseDelay;
    ShowFullScreen(c.rewarded);
    // One second runs in the foreground, then 30 s in the background. If the background counted,
    // nothing would be left of the time and the check on SecondsLeft would fail.
    RunUntil(Now() + 1);
    scene.BroadcastPause(true);
    RunUntil(Now() + 30);
    EXPECT_NEAR(sdk.SecondsLeft(), length - 1, 0.05) << "the time in the background does not count";
    scene.BroadcastPause(false);
    EXPECT_EQ(rewards, rewardsBefore);
    // A rewarded ad can be closed at any time, so CanClose says something about the remaining time
    // only for the interstitial.
    EXPECT_FALSE(sdk.CanClose() && !c.rewarded);
    // Stops 0.1 s short of the end, and the next run goes 0.1 s past it. With a length of 5 s that
    // is 1 + 3.9 = 4.9 s of foreground time and then 5.1 s, so the end must fall between the two.
    RunUntil(Now() + length - 1 - 0.1);
    EXPECT_EQ(rewards, rewardsBefore) << "the rest of the countdown still runs";
    EXPECT_FALSE(sdk.CanClose() && !c.rewarded);
    RunUntil(Now() + 0.2);
    EXPECT_EQ(rewards, rewardsBefore + (c.rewarded ? 1 : 0));
    EXPECT_TRUE(sdk.CanClose());
    ASSERT_TRUE(sdk.Close());
    RunUntil(Now() + sdk.GetSettings().loadDelay + 0.1);
  }
  // The rewarded ad was closed after its countdown, so no NoReceived error may appear.
  EXPECT_TRUE(errors.empty());
}

// Nobody sees a banner while the game is in the background: it does not refresh there, so it
// pays no impressions; back in the foreground its refresh goes on from where it stopped.
TEST_F(AdsWrapper, TheBannerDoesNotRefreshWhileTheGameIsInTheBackground) {
  StartAds();
  ASSERT_TRUE(ads.CreateBanner("gameplay_bottom"));
  ASSERT_TRUE(ads.ShowBanner());
  RunUntil(Now() + sdk.GetSettings().loadDelay + 0.05);
  // The first impression, paid when the first load arrives. The refresh interval runs from about
  // here.
  ASSERT_EQ(revenues.size(), 1u);
  RunUntil(Now() + 10);
  scene.BroadcastPause(true);
  RunUntil(Now() + 300);
  EXPECT_EQ(revenues.size(), 1u) << "no refresh in the background";
  scene.BroadcastPause(false);
  // A refresh pays only when its new ad has loaded, hence the added load delay. With an interval
  // of 30 s and a load of 1 s this gives 30 - 10 + 1 = 21 s: still one impression at 20.9 s, two
  // at 21.1 s. The 0.05 s already run past the first load fits within these margins.
  const double refreshLeft = sdk.GetSettings().bannerRefreshInterval - 10 + sdk.GetSettings().loadDelay;
  RunUntil(Now() + refreshLeft - 0.1);
  EXPECT_EQ(revenues.size(), 1u);
  RunUntil(Now() + 0.2);
  EXPECT_EQ(revenues.size(), 2u) << "the refresh went on from where it stopped";
}

// The house card drawn, for both full-screen formats (the rewarded one mid-countdown): the
// flasks' glass shows against what stands behind it, not only its rim.
TEST_F(AdsWrapper, TheHouseCardShowsItsFlasksGlassInBothFormats) {
  constexpr int W = 540, H = 960;
  Engine::HeadlessPlatform platform(W, H);
  std::filesystem::create_directories(LUMIVAR_SCREENSHOT_DIR);
  StartAds();
  const Engine::CanvasScaler scaler = Engine::CanvasScaler::Fit(W, H);
  // Takes a point in canvas units, maps it to a pixel of the rendered window and adds up the three
  // colour channels. The lambda reads the last rendered frame, so Render must come before it is
  // called.
  auto brightness = [&](Engine::Vec2 canvas) {
    const Engine::Point p = scaler.ToScreen(canvas);
    const Engine::Color c = platform.PixelAt(static_cast<int>(p.x), static_cast<int>(p.y));
    return c.r + c.g + c.b;
  };
  struct Case {
    const char* name;
    bool rewarded;
  } cases[] = {{"house_interstitial", false}, {"house_rewarded_countdown", true}};
  for (const auto& c : cases) {
    ShowFullScreen(c.rewarded);
    // Two seconds in, the rewarded ad is still counting down, which the "3" checked below depends
    // on.
    RunUntil(Now() + 2);
    platform.Render(scene);
    ASSERT_TRUE(platform.Screenshot(std::filesystem::path(LUMIVAR_SCREENSHOT_DIR) / (std::string(c.name) + ".png")));
    for (int i = 1; i <= 3; ++i) {
      const Engine::Rect flask =
          sdk.Overlay()->Find("Screen/Card/Stage/Flask " + std::to_string(i))->Rect().WorldRect();
      // The glass's left wall above the liquid, and the backdrop just left of the glass.
      const float y = flask.y + flask.height - 50;
      // The two points are 20 units apart, 12 inside the glass and 8 outside. The sum of the
      // channels must differ by more than 0.6, an average of 0.2 per channel, so a faint tint is
      // not enough.
      EXPECT_GT(brightness({flask.x + 12, y}), brightness({flask.x - 8, y}) + 0.6f) << c.name << " flask " << i;
    }
    if (c.rewarded) {
      EXPECT_EQ(sdk.Overlay()->Find("Screen/Countdown/Text")->GetComponent<Engine::Text>()->text, "3");
    }
    // One wait serves both formats: the rewarded countdown runs out, and the interstitial has to
    // be past its close delay, or Close would return false and stop the test.
    RunUntil(Now() + sdk.GetSettings().rewardedDuration);
    ASSERT_TRUE(sdk.Close());
    RunUntil(Now() + sdk.GetSettings().loadDelay + 0.1);
  }
}

TEST(AdsReason, EachKnownCodeHasItsWordAndEveryOtherIsError) {
  // The last three rows have no word of their own. 401 sits right next to the known 400 and -1 is
  // negative like the SDK's codes, so a lookup by range instead of by exact code would fail here.
  const std::pair<int, const char*> cases[] = {{-5209, "internal_error"},
                                               {-5205, "ad_not_ready"},
                                               {-5201, "no_fill"},
                                               {-5200, "unspecified_error"},
                                               {-5001, "internal"},
                                               {100, "io_exception"},
                                               {103, "no_network"},
                                               {204, "empty_cache"},
                                               {400, "rv_unknown_server_error"},
                                               {0, "error"},
                                               {-1, "error"},
                                               {401, "error"}};
  for (const auto& [code, reason] : cases) EXPECT_EQ(Ads::GetReason(code), reason) << code;
}

}  // namespace
