/*
 * Checks the lines that reach the analytics journal when game code calls the static attribution
 * and analytics senders. One table of calls runs once per game type and is compared as whole lines
 * of text, so a changed key, value type or key order fails. Other tests follow the start of the
 * managers: events wait until the dependency check answers, then go out in order, and crash
 * reporting is set up even when the check fails. The analytics manager keeps static state, so the
 * tests that start it reset that state first.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <set>
#include <stdexcept>
#include <thread>

#include "flow/config/config.h"
#include "flow/devlog/dev_log.h"
#include "monetisation/analytics/analytics_sdk_send_event.h"
#include "monetisation/analytics/attribution_send_event.h"
#include "tests/monetisation/analytics/analytics_test_support.h"
#include "tests/support/log_capture.h"

namespace {

using namespace Lumivar;
using AnalyticsTest::Senders;
using Lines = std::vector<std::string>;

// One row of the table: the calls to make and the exact lines expected in each game type. The
// lines stand in the order of the calls inside send, because the whole list is compared.
struct SenderCase {
  const char* what;
  std::function<void()> send;
  Lines standart;  // sent in the standard game at global level 31
  Lines kitty;     // sent in the Kitty quest (global level 7, Kitty level id 4)
};

// Built once, on first use, and returned by reference, so both game types run the same rows. The
// lambdas capture nothing and reach the managers through static calls, so they act on the senders
// that are alive when they run.
const std::vector<SenderCase>& SenderCases() {
  using A = AttributionSendEvent;
  using F = AnalyticsSdkSendEvent;
  static const std::vector<SenderCase> cases = {
      {"level loaded",
       [] {
         A::LevelLoaded();
         // The analytics sender reports the level its caller passes, so its line says 31 in both
         // game types. The attribution sender takes no level and depends on the game type: 31 in
         // the standard game, 7 with pet_level 4 in the Kitty quest.
         F::LevelLoaded("31");
       },
       {R"(attribution level_loaded {"level":"31","mode":"default"})", R"(analytics level_loaded {"level":"31"})"},
       {R"(attribution level_loaded {"level":"7","mode":"pet","pet_level":"4"})",
        R"(analytics level_loaded {"level":"31"})"}},
      {"level completed",
       [] {
         A::LevelCompleted();
         F::LevelCompleted("31");
       },
       {R"(attribution level_completed {"level":"31","mode":"default"})",
        R"(analytics level_completed {"level":"31"})"},
       {R"(attribution level_completed {"level":"7","mode":"pet","pet_level":"4"})",
        R"(analytics level_completed {"level":"31"})"}},
      {"milestones",
       [] {
         // On the attribution side these milestones carry the mode but no level. The analytics
         // line holds the milestone as a number, 5 and not "5".
         A::Level5Completed();
         F::Level5Completed();
         A::Level100Completed();
         F::Level100Completed();
       },
       {R"(attribution level_5_completed {"mode":"default"})", R"(analytics level_5_completed {"level":5})",
        R"(attribution level_100_completed {"mode":"default"})", R"(analytics level_100_completed {"level":100})"},
       {R"(attribution level_5_completed {"mode":"pet"})", R"(analytics level_5_completed {"level":5})",
        R"(attribution level_100_completed {"mode":"pet"})", R"(analytics level_100_completed {"level":100})"}},
      {"milestone by number",
       [] {
         // 4 and 99 are not milestones and must send nothing, so these twelve calls leave eight
         // lines.
         for (int n : {4, 10, 20, 31, 50, 99}) {
           A::LevelMilestoneCompleted(n);
           F::LevelMilestoneCompleted(n);
         }
       },
       {R"(attribution level_10_completed {"mode":"default"})", R"(analytics level_10_completed {"level":10})",
        R"(attribution level_20_completed {"mode":"default"})", R"(analytics level_20_completed {"level":20})",
        R"(attribution level_31_completed {"mode":"default"})", R"(analytics level_31_completed {"level":31})",
        R"(attribution level_50_completed {"mode":"default"})", R"(analytics level_50_completed {"level":50})"},
       {R"(attribution level_10_completed {"mode":"pet"})", R"(analytics level_10_completed {"level":10})",
        R"(attribution level_20_completed {"mode":"pet"})", R"(analytics level_20_completed {"level":20})",
        R"(attribution level_31_completed {"mode":"pet"})", R"(analytics level_31_completed {"level":31})",
        R"(attribution level_50_completed {"mode":"pet"})", R"(analytics level_50_completed {"level":50})"}},
      {"buttons",
       [] {
         A::ButtonExtraBottle();
         F::ButtonExtraBottle("31");
         A::ButtonUndo();
         F::ButtonUndo("31");
         A::ButtonRestart();
         F::ButtonRestart("31");
         // The attribution event for the menu holds only the mode, while the three buttons above
         // also report the level.
         A::ButtonMenu();
         F::ButtonMenu("31");
       },
       {R"(attribution button_extra_bottle {"level":"31","mode":"default"})",
        R"(analytics button_extra_bottle {"level":"31"})", R"(attribution button_undo {"level":"31","mode":"default"})",
        R"(analytics button_undo {"level":"31"})", R"(attribution button_restart {"level":"31","mode":"default"})",
        R"(analytics button_restart {"level":"31"})", R"(attribution button_menu {"mode":"default"})",
        R"(analytics button_menu {"level":"31"})"},
       {R"(attribution button_extra_bottle {"level":"7","mode":"pet","pet_level":"4"})",
        R"(analytics button_extra_bottle {"level":"31"})",
        R"(attribution button_undo {"level":"7","mode":"pet","pet_level":"4"})",
        R"(analytics button_undo {"level":"31"})",
        R"(attribution button_restart {"level":"7","mode":"pet","pet_level":"4"})",
        R"(analytics button_restart {"level":"31"})", R"(attribution button_menu {"mode":"pet"})",
        R"(analytics button_menu {"level":"31"})"}},
      {"game stats",
       [] {
         A::GameStats(42, 7, true);
         F::GameStats("31", 42, 7, true);
         // Zero counts are still written, as "0". The analytics sender is not called a second
         // time, so the row expects three lines.
         A::GameStats(0, 0, false);
       },
       {R"(attribution game_stats {"time_spent":"42","transfusion_count":"7","solved":"True","level":"31","mode":"default"})",
        R"(analytics game_stats {"level":"31","time_spent":"42","transfusion_count":"7","solved":"True"})",
        R"(attribution game_stats {"time_spent":"0","transfusion_count":"0","solved":"False","level":"31","mode":"default"})"},
       {R"(attribution game_stats {"time_spent":"42","transfusion_count":"7","solved":"True","level":"7","mode":"pet","pet_level":"4"})",
        R"(analytics game_stats {"level":"31","time_spent":"42","transfusion_count":"7","solved":"True"})",
        R"(attribution game_stats {"time_spent":"0","transfusion_count":"0","solved":"False","level":"7","mode":"pet","pet_level":"4"})"}},
      {"consent",
       [] {
         A::GdprSeen();
         F::GdprSeen();
         // The two senders get different statuses, so a value that ended up in the other service's
         // line would show.
         A::GdprPassed("accepted");
         F::GdprPassed("optedOut");
       },
       {R"(attribution gdpr_seen {"mode":"default"})", R"(analytics gdpr_seen {"status":"Seen"})",
        R"(attribution gdpr_passed {"status":"accepted","mode":"default"})",
        R"(analytics gdpr_passed {"status":"optedOut"})"},
       {R"(attribution gdpr_seen {"mode":"pet"})", R"(analytics gdpr_seen {"status":"Seen"})",
        R"(attribution gdpr_passed {"status":"accepted","mode":"pet"})",
        R"(analytics gdpr_passed {"status":"optedOut"})"}},
      {"interstitial attempts",
       [] {
         // Only the analytics sender is called, and its lines carry no mode, so both game types
         // expect the same list.
         F::ContinueButtonAds("31");
         F::RefreshButtonAds("30");
       },
       {R"(analytics continue_button_ads {"level":"31"})", R"(analytics refresh_button_ads {"level":"30"})"},
       {R"(analytics continue_button_ads {"level":"31"})", R"(analytics refresh_button_ads {"level":"30"})"}},
      {"ad revenue",
       [] {
         // Revenue stays a JSON number, unlike the counts above. 0.25 has an exact binary form, so
         // it prints without rounding digits.
         A::MonetizationAdRevenue(0.25, "house", "ad_impr_int", "next");
         F::MonetizationAdRevenue(0.25, "house", "ad_impr_int", 31, "next");
       },
       {R"(attribution monetization_ad_revenue {"network":"house","ad_format":"ad_impr_int","placement":"next","revenue":0.25,"currency":"USD","level":"31","mode":"default"})",
        R"(analytics monetization_ad_revenue {"network":"house","ad_format":"ad_impr_int","value":0.25,"currency":"USD","level":31,"placement":"next"})"},
       {R"(attribution monetization_ad_revenue {"network":"house","ad_format":"ad_impr_int","placement":"next","revenue":0.25,"currency":"USD","level":"7","mode":"pet","pet_level":"4"})",
        R"(analytics monetization_ad_revenue {"network":"house","ad_format":"ad_impr_int","value":0.25,"currency":"USD","level":31,"placement":"next"})"}},
      {"ad not shown",
       [] {
         // Both senders take the network before the error code, but the attribution line writes
         // error_code first and the analytics line writes network first.
         A::MonetizationAdNotShown("undo", 0, "NoFill", "rewardedVideo", "house", 204);
         F::MonetizationAdNotShown("undo", 0, "NoFill", "rewardedVideo", "house", 204);
       },
       {R"(attribution monetization_ad_not_shown {"placement":"undo","count_in_row":"0","reason":"NoFill","type":"rewardedVideo","error_code":"204","network":"house","mode":"default"})",
        R"(analytics monetization_ad_not_shown {"placement":"undo","count_in_row":"0","reason":"NoFill","type":"rewardedVideo","network":"house","error_code":"204"})"},
       {R"(attribution monetization_ad_not_shown {"placement":"undo","count_in_row":"0","reason":"NoFill","type":"rewardedVideo","error_code":"204","network":"house","mode":"pet"})",
        R"(analytics monetization_ad_not_shown {"placement":"undo","count_in_row":"0","reason":"NoFill","type":"rewardedVideo","network":"house","error_code":"204"})"}},
      {"empty network",
       [] {
         // The attribution lines of this row have no network key at all, while the analytics line
         // keeps it.
         A::MonetizationAdNotShown("next", 2, "NoFill", "interstitial", "", 204);
         F::MonetizationAdNotShown("next", 2, "NoFill", "interstitial", "", 204);
         A::MonetizationAdRevenue(0.5, "", "ad_impr_ban", "gameplay_bottom");
       },
       {R"(attribution monetization_ad_not_shown {"placement":"next","count_in_row":"2","reason":"NoFill","type":"interstitial","error_code":"204","mode":"default"})",
        R"(analytics monetization_ad_not_shown {"placement":"next","count_in_row":"2","reason":"NoFill","type":"interstitial","network":"","error_code":"204"})",
        R"(attribution monetization_ad_revenue {"ad_format":"ad_impr_ban","placement":"gameplay_bottom","revenue":0.5,"currency":"USD","level":"31","mode":"default"})"},
       {R"(attribution monetization_ad_not_shown {"placement":"next","count_in_row":"2","reason":"NoFill","type":"interstitial","error_code":"204","mode":"pet"})",
        R"(analytics monetization_ad_not_shown {"placement":"next","count_in_row":"2","reason":"NoFill","type":"interstitial","network":"","error_code":"204"})",
        R"(attribution monetization_ad_revenue {"ad_format":"ad_impr_ban","placement":"gameplay_bottom","revenue":0.5,"currency":"USD","level":"7","mode":"pet","pet_level":"4"})"}},
      {"background and push",
       [] {
         A::ReturnFromBackground();
         A::PushOpened();
       },
       {R"(attribution return_from_background {"mode":"default"})", R"(attribution push_opened {"mode":"default"})"},
       {R"(attribution return_from_background {"mode":"pet"})", R"(attribution push_opened {"mode":"pet"})"}},
  };
  return cases;
}

// The two levels controllers hold different numbers, so a sender that asked the wrong one would
// report 31 where 7 is expected.
TEST(AnalyticsSenders, EventTableInBothGameTypes) {
  for (GameType type : {GameType::Standart, GameType::KittyQuest}) {
    Senders senders;
    senders.standart.globalLevelId = 31;
    senders.kitty.globalLevelId = 7;
    senders.kitty.currentLevelId = 4;
    senders.StartAndWaitReady();
    // Senders begins in the standard game, so the type has to be switched before the first row is
    // sent.
    senders.gameController->SetGameType(type);
    // Reading takes the unread lines away. This drops whatever the start or the switch wrote, so
    // the first row is compared with its own lines only.
    senders.Sent();
    for (const SenderCase& c : SenderCases()) {
      c.send();
      EXPECT_EQ(senders.Sent(), type == GameType::Standart ? c.standart : c.kitty)
          << c.what << " in " << ToString(type);
    }
  }
}

// Analytics events sent before the dependency check answers wait in a cache and later go out in
// call order, while attribution does not wait for that check. The ad-not-shown event is the
// exception: it is refused with false and not cached.
TEST(AnalyticsSenders, EventsBeforeReadyArriveInOrderAdNotShownIsDropped) {
  Senders senders;
  senders.standart.globalLevelId = 3;
  senders.Start();
  AnalyticsSdkSendEvent::LevelLoaded("3");
  AttributionSendEvent::ButtonUndo();
  EXPECT_FALSE(AnalyticsSdkSendEvent::MonetizationAdNotShown("undo", 0, "NoFill", "rewardedVideo", "", 204));
  AnalyticsSdkSendEvent::ButtonUndo("3");
  senders.frames.Run(29);  // 0.48 s: the dependency check has not answered
  EXPECT_EQ(senders.Sent(), (Lines{R"(attribution button_undo {"level":"3","mode":"default"})"}));
  // Three analytics calls were made, but the refused one is not counted.
  EXPECT_EQ(AnalyticsSdkManager::CachedEventsCount(), 2u);
  // Together 31 frames, about 0.52 s, which is past the half second the check takes.
  senders.frames.Run(2);
  EXPECT_EQ(senders.Sent(),
            (Lines{R"(analytics level_loaded {"level":"3"})", R"(analytics button_undo {"level":"3"})"}));
  EXPECT_EQ(AnalyticsSdkManager::CachedEventsCount(), 0u);
  // With the SDK ready the same call returns true, and its line is one of the two counted below.
  EXPECT_TRUE(AnalyticsSdkSendEvent::MonetizationAdNotShown("undo", 1, "NoFill", "rewardedVideo", "", 204));
  AnalyticsSdkSendEvent::LevelCompleted("3");
  EXPECT_EQ(senders.Sent().size(), 2u);
}

// Only the first answer makes the manager ready and empties the cache. With the other three the
// events stay cached, yet crash reporting still starts.
TEST(AnalyticsSenders, DependencyAnswers) {
  struct Case {
    const char* what;
    // Seconds until the answer, the status it gives, and whether the check fails instead. In the
    // last row the status says Available and the failure still wins.
    DesktopAnalyticsOptions options;
    bool ready;
    // Part of a log line is enough, since the captured log is searched for it.
    const char* logged;
  } cases[] = {
      {"available", {0.5, DependencyStatus::Available, false}, true, "Analytics ready"},
      {"missing",
       {0.5, DependencyStatus::Missing, false},
       false,
       "Could not resolve all analytics dependencies: Missing"},
      {"update required", {2.0, DependencyStatus::UpdateRequired, false}, false, "UpdateRequired"},
      {"check failed", {0.5, DependencyStatus::Available, true}, false, "dependency check failed"},
  };
  for (const Case& c : cases) {
    TestSupport::LogCapture log;
    Senders senders(c.options);
    senders.device.deviceUniqueIdentifier = "feedfacefeedfacefeedfacefeedface";
    senders.Start();
    AnalyticsSdkSendEvent::ButtonMenu("1");
    // Crash reporting also waits for the answer, so right after the start it is still off.
    EXPECT_FALSE(senders.crash.CollectionEnabled()) << c.what;
    // 130 frames are about 2.17 s, enough for the slowest row, which answers after 2.0 s.
    senders.frames.Run(130);
    EXPECT_EQ(AnalyticsSdkManager::AnalyticsSdkInitialized(), c.ready) << c.what;
    EXPECT_EQ(senders.analyticsSdk.CollectionEnabled(), c.ready) << c.what;
    EXPECT_EQ(AnalyticsSdkManager::CachedEventsCount(), c.ready ? 0u : 1u) << c.what;
    AnalyticsSdkSendEvent::ButtonMenu("2");
    // When the SDK is not ready the first event is still waiting and this one joins it, which
    // makes 2. When it is ready the event goes straight out and the count stays 0.
    EXPECT_EQ(AnalyticsSdkManager::CachedEventsCount(), c.ready ? 0u : 2u) << c.what;
    EXPECT_EQ(senders.Sent().size(), c.ready ? 2u : 0u) << c.what;
    // Crash reporting is set up whatever the answer.
    EXPECT_TRUE(senders.crash.CollectionEnabled()) << c.what;
    EXPECT_EQ(senders.crash.UserId(), "feedfacefeedfacefeedfacefeedface") << c.what;
    if (DevLog::Enabled) {
      EXPECT_TRUE(log.Contains(c.logged)) << c.what;
    }
  }
}

// An SDK whose check throws at once, and one that answers on a thread of its own.
class ThrowingSdk : public IAnalyticsSdk {
 public:
  // Throws inside the call itself and never uses the answer, so the manager has to deal with the
  // error within Initialize.
  void CheckDependencies(DependencyAnswer) override { throw std::runtime_error("no services on this device"); }
  void SetCollectionEnabled(bool) override {}
  void LogEvent(const std::string&, const AnalyticsParameters&) override {}
};

// Holds the manager's answer until the test asks for it, then gives it on a worker thread.
// CheckDependencies must come first, because it fills pending, then Answer, and then a join before
// sent is read.
class ThreadedSdk : public IAnalyticsSdk {
 public:
  ~ThreadedSdk() override {
    // Destroying a std::thread that is still joinable ends the process, so this covers a test that
    // leaves before its own join. After that join, or when Answer was never called, there is
    // nothing to wait for.
    if (worker.joinable()) worker.join();
  }
  void CheckDependencies(DependencyAnswer answer) override { pending = std::move(answer); }
  void Answer() {
    worker = std::thread([this] { pending(DependencyStatus::Available, nullptr); });
  }
  void SetCollectionEnabled(bool) override {}
  void LogEvent(const std::string& name, const AnalyticsParameters& parameters) override {
    // Event "e" whose first parameter is "17" is stored as "e17". An event without parameters, or
    // with a first value that is not a string, would throw here.
    sent.push_back(name + std::get<std::string>(parameters.at(0).value));
  }
  DependencyAnswer pending;
  std::thread worker;
  std::vector<std::string> sent;  // written only under the manager's lock
};

// Initialize must not let the exception out, and must still switch crash reporting on with the
// device's id while the SDK stays not ready.
TEST(AnalyticsSdkManagerTest, ThrowingCheckStillSetsUpCrashReporting) {
  TestSupport::LogCapture log;
  AnalyticsSdkManager::ResetShared();
  Engine::Scene scene;
  ThrowingSdk sdk;
  DesktopCrashReporting crash;
  Engine::FixedDeviceInfo device;
  auto& manager = scene.CreateNode("A").AddComponent<AnalyticsSdkManager>(sdk, crash, device);
  EXPECT_NO_THROW(manager.Initialize());
  EXPECT_TRUE(crash.CollectionEnabled());
  EXPECT_EQ(crash.UserId(), device.deviceUniqueIdentifier);
  EXPECT_FALSE(AnalyticsSdkManager::AnalyticsSdkInitialized());
  if (DevLog::Enabled) {
    // The text of the exception itself has to reach the log.
    EXPECT_TRUE(log.Contains("no services on this device"));
  }
}

// Events logged on this thread while another one delivers the answer must come out once each and
// in order, whether they passed through the cache or went straight to the SDK.
TEST(AnalyticsSdkManagerTest, AnswerOnAnotherThreadSendsEveryEventOnceInOrder) {
  AnalyticsSdkManager::ResetShared();
  Engine::Scene scene;
  ThreadedSdk sdk;
  DesktopCrashReporting crash;
  Engine::FixedDeviceInfo device;
  auto& manager = scene.CreateNode("A").AddComponent<AnalyticsSdkManager>(sdk, crash, device);
  manager.Initialize();
  constexpr int COUNT = 2000;
  for (int i = 0; i < COUNT; ++i) {
    // Events 0 to 99 are certainly cached, as no answer exists yet. From 100 on the loop races the
    // worker, so the point where caching ends differs between runs and the order must hold
    // wherever it falls.
    if (i == 100) sdk.Answer();
    AnalyticsSdkManager::LogEvent("e", {{"n", std::to_string(i)}});
  }
  // After the join the worker has finished and its writes to sent are visible here. Reading sent
  // earlier would be a data race.
  sdk.worker.join();
  // Stops the test on a wrong size, so the loop below cannot index past the end.
  ASSERT_EQ(sdk.sent.size(), static_cast<size_t>(COUNT));
  for (int i = 0; i < COUNT; ++i) ASSERT_EQ(sdk.sent[i], "e" + std::to_string(i));
  EXPECT_EQ(AnalyticsSdkManager::CachedEventsCount(), 0u);
  AnalyticsSdkManager::ResetShared();
}

TEST(AnalyticsSenders, AttributionStartsInProductionWithTheAppTokenAndNeverWritesIt) {
  struct Case {
    AttributionLogLevel level;
    bool allowSuppress;
  } cases[] = {{AttributionLogLevel::Info, false}, {AttributionLogLevel::Suppress, true}};
  for (const Case& c : cases) {
    TestSupport::LogCapture log;
    Senders senders;
    AttributionSendEvent::LevelLoaded();  // not started yet: dropped
    EXPECT_FALSE(senders.attribution->Initialized());
    int raised = 0;
    // Attached before the start, which has to raise the event exactly once.
    auto subscription = senders.attribution->OnInitialized.Attach([&] { ++raised; });
    // Set before the start, because the config the SDK starts with is expected to hold this level.
    senders.attribution->logLevel = c.level;
    senders.StartAndWaitReady();
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(senders.attribution->Initialized());
    EXPECT_EQ(AttributionManager::instance, senders.attribution);
    auto config = senders.attributionSdk.StartedConfig();
    // Ends the test if the SDK was never started, since config is dereferenced below.
    ASSERT_TRUE(config);
    EXPECT_EQ(config->environment, AttributionEnvironment::Production);
    // The flag is expected to be on for the Suppress level and off for Info.
    EXPECT_EQ(config->allowSuppressLogLevel, c.allowSuppress);
    EXPECT_EQ(config->logLevel, c.level);
    EXPECT_TRUE(config->launchDeferredDeeplink);
    EXPECT_TRUE(senders.attributionSdk.AppTokenWellFormed());
    // The LevelLoaded call made before the start is lost for good and not sent late, and the start
    // itself sends no event.
    EXPECT_TRUE(senders.Sent().empty());
    for (const std::string& line : log.Lines())
      EXPECT_EQ(line.find(Config::ATTRIBUTION_APP_TOKEN), std::string::npos) << line;
  }
  EXPECT_EQ(AttributionManager::instance, nullptr);  // gone with its scene
}

// The values 3 and -1 match none of the three named ad types and must both give "none".
TEST(AnalyticsNames, AdsTypeAndTokens) {
  struct Case {
    AdvertisingType type;
    const char* name;
  } cases[] = {{AdvertisingType::Banner, "banner"},
               {AdvertisingType::Interstitial, "interstitial"},
               {AdvertisingType::Rewarded, "rewardedVideo"},
               {static_cast<AdvertisingType>(3), "none"},
               {static_cast<AdvertisingType>(-1), "none"}};
  for (const Case& c : cases) EXPECT_STREQ(QX::AnalyticsService::GetAdsType(c.type), c.name);

  // A repeated token enters the set once, so one repeat among four entries would leave three
  // tokens and fail the size check below. The views point into the table itself, which is why the
  // loop takes each entry by reference.
  std::set<std::string_view> tokens;
  for (const AttributionTokenName& entry : ATTRIBUTION_TOKEN_NAMES) {
    EXPECT_EQ(entry.token.size(), 6u) << entry.eventName;
    for (char ch : entry.token) EXPECT_TRUE((ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9')) << entry.eventName;
    tokens.insert(entry.token);
  }
  EXPECT_EQ(tokens.size(), ATTRIBUTION_TOKEN_NAMES.size()) << "each event has its own token";
}

}  // namespace
