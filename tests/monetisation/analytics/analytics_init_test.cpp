// The gameplay listeners over the real senders, screen machine, notifications and ad wrapper with
// their recording stand-ins: what a player does in a level, the profile screen, pause, resume and
// quit, the push that opened the game, and the Kitty quest's "mode" and "pet_level".
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>

#include "achievements/screens/ui_profile_view.h"
#include "engine/device/reachability.h"
#include "flow/ui_controller.h"
#include "flow/ui_state.h"
#include "monetisation/ads/ads.h"
#include "monetisation/analytics/analytics_init.h"
#include "monetisation/notifications/notification_manager.h"
#include "platform/ads/desktop_ad_mediation_sdk.h"
#include "platform/notifications/desktop_notifications.h"
#include "tests/monetisation/analytics/analytics_test_support.h"

namespace {

using namespace Lumivar;
using Lines = std::vector<std::string>;

// Two segments of red over blue, one of blue, one empty: two pours win it.
std::vector<FlaskData> TwoPourLevel() {
  // The segments are listed from the top down. Pouring flask 0 into the empty flask 2 moves colour
  // 1; what is left in flask 0 is colour 2, which then goes onto flask 1 and fills it, 2 + 2 = 4.
  auto segment = [](int colour, int size) { return std::make_shared<FlaskSegment>(colour, size); };
  return {FlaskData{{segment(1, 2), segment(2, 2)}, 4}, FlaskData{{segment(2, 2)}, 4}, FlaskData{{}, 4}};
}

// A whole game wired around the analytics listeners. The constructor brings it to the Game screen
// with the services started and the start-up lines thrown away, so a case sees only what it causes
// itself.
struct Listeners : AnalyticsTest::Senders {
  // The launch notification is the push that opened the game; without one the game was started
  // normally.
  explicit Listeners(std::optional<LocalNotification> launch = std::nullopt)
      : notifications({}, clock, Engine::TimerQueue::Of(scene), std::make_unique<LogNotificationDisplay>(),
                      {.launchNotification = launch}),
        adSdk(scene.Root(), &reachability) {
    // The screens the controller can switch to, placed in the scene before ui->Initialize() runs
    // below.
    for (UIViews key : {UIViews::Game, UIViews::Finish, UIViews::Rate, UIViews::Achievement, UIViews::KittyQuest}) {
      scene.CreateNode(ToString(key)).AddComponent<UIState>(key);
    }
    Engine::Node& systems = scene.CreateNode("Systems");
    ui = &systems.AddComponent<UIController>();
    notificationManager = &systems.AddComponent<NotificationManager>(notifications, clock, preferences);
    listeners = &systems.AddComponent<AnalyticsInit>(clock);
    ads = &systems.AddComponent<Ads>(adSdk, &reachability);
    standart.next = kitty.next = TwoPourLevel();
    // The ids the cases find in their expected lines: 31 for the standard game, 7 for the Kitty
    // quest, and currentLevelId 4, which comes out as "pet_level".
    standart.globalLevelId = 31;
    kitty.globalLevelId = 7;
    kitty.currentLevelId = 4;

    Start();
    ui->Initialize();
    notificationManager->Initialize(nullptr);
    // Only these two game types have a controller. A switch to any other, such as Unknown, leaves
    // the listeners with nothing to follow.
    listeners->Initialize({{GameType::Standart, &standart}, {GameType::KittyQuest, &kitty}}, gameController, ui,
                          notificationManager);
    ads->Initialize("", "", "");
    ui->ChangeState(UIViews::Game);
    frames.Run(120);  // the analytics service is ready, the notifications started, an interstitial loaded
    // Sent() hands over the lines since the last call and forgets them, so this empties the list
    // before the case starts.
    Sent();
  }
  // The analytics manager is shared, while each case builds its own Listeners. Without the reset
  // the next case would begin with the manager of a scene that is already gone.
  ~Listeners() { AnalyticsSdkManager::ResetShared(); }

  // Follows the game type of the moment, so Pour acts on the Kitty level once a case has switched.
  // A level must have been loaded first, as the pointer is dereferenced unchecked.
  Level& Current() {
    return *(gameController->GetGameType() == GameType::KittyQuest ? kitty : standart).CurrentLevel();
  }
  // ASSERT_TRUE leaves only the function it stands in, so after a refused pour the case goes on;
  // the failure is recorded all the same.
  void Pour(int from, int to) { ASSERT_TRUE(Current().TryMoveWater(Current().Flasks()[from], Current().Flasks()[to])); }
  // Moves the wall clock alone and runs no frame, so the time spent in a level grows while ads and
  // other frame-driven work stand still.
  void Wait(int seconds) { clock.Advance(std::chrono::seconds(seconds)); }

  // Members are built in this order and destroyed in reverse. The clock has to come before the
  // notifications and the reachability before the ad SDK, because those constructors are given
  // references or pointers to them.
  Engine::ManualWallClock clock{Engine::SystemTime{} + std::chrono::hours(24 * 20000)};
  Engine::MemoryPreferences preferences;
  Engine::ManualReachability reachability;
  DesktopNotifications notifications;
  DesktopAdMediationSdk adSdk;
  // Not owned here: these point at the components the constructor adds to the Systems node.
  UIController* ui = nullptr;
  NotificationManager* notificationManager = nullptr;
  AnalyticsInit* listeners = nullptr;
  Ads* ads = nullptr;
};

// One thing a player does and the full list of lines it must send, in order. A case may call
// Sent() midway to drop the lines of its preparation, so the expected list covers only what
// follows the last such call.
struct Case {
  const char* what;
  std::function<void(Listeners&)> play;
  Lines expected;
};

// The 42 is the wait between the pours, the 2 the number of pours, and "True" comes from
// Complete().
const char* A_STATS_31 =
    R"(attribution game_stats {"time_spent":"42","transfusion_count":"2","solved":"True","level":"31","mode":"default"})";

// An event that goes to both services is listed with its attribution line first. "mode" appears
// only in the attribution lines, and the two services order the fields of game_stats differently,
// so a change in either order breaks these strings.
const Case CASES[] = {
    {"the first level of the run is reported",
     [](Listeners& l) { l.standart.Load(31); },
     {R"(attribution level_loaded {"level":"31","mode":"default"})", R"(analytics level_loaded {"level":"31"})"}},
    {"a level loaded from the finish screen is reported, one loaded after another screen is not",
     [](Listeners& l) {
       // Uses up the first level of the run, which is reported whatever screen came before it, so
       // that the loads below depend on the screens alone.
       l.standart.Load(31);
       l.Sent();
       l.ui->ChangeState(UIViews::KittyQuest);
       l.ui->ChangeState(UIViews::Game);
       l.standart.Load(32);  // the previous screen is the Kitty quest's: a jump, not the next level
       // Going through Finish makes it the previous screen when 33 is loaded, as it is after a
       // win. Only 33 appears in the expected lines; 32 leaves no trace.
       l.ui->ChangeState(UIViews::Finish);
       l.ui->ChangeState(UIViews::Game);
       l.standart.Load(33);
     },
     {R"(attribution level_loaded {"level":"33","mode":"default"})", R"(analytics level_loaded {"level":"33"})"}},
    {"a win: milestone, completion, then the statistics of the pours and time",
     [](Listeners& l) {
       l.standart.Load(31);
       l.Sent();
       l.Pour(0, 2);
       l.Wait(42);
       l.Pour(0, 1);
       // The pours alone report nothing; the win is sent when the controller completes the level.
       // Level 31 is a milestone, so its own event comes first, while the case after this one
       // shows that level 30 has none.
       l.standart.Complete();
     },
     {R"(attribution level_31_completed {"mode":"default"})", R"(analytics level_31_completed {"level":31})",
      R"(attribution level_completed {"level":"31","mode":"default"})", R"(analytics level_completed {"level":"31"})",
      A_STATS_31, R"(analytics game_stats {"level":"31","time_spent":"42","transfusion_count":"2","solved":"True"})"}},
    {"a win at a level that is no milestone sends none",
     [](Listeners& l) {
       l.standart.Load(30);
       l.Sent();
       l.standart.Complete();
     },
     {R"(attribution level_completed {"level":"30","mode":"default"})", R"(analytics level_completed {"level":"30"})",
      R"(attribution game_stats {"time_spent":"0","transfusion_count":"0","solved":"True","level":"30","mode":"default"})",
      R"(analytics game_stats {"level":"30","time_spent":"0","transfusion_count":"0","solved":"True"})"}},
    {"a new level restarts the counters; half a second rounds to the nearest second",
     [](Listeners& l) {
       l.standart.Load(31);
       // One pour and 30 s on level 31 that must not reach the statistics of level 12: with no
       // restart of the counters the line would say 33 s and one pour.
       l.Pour(0, 2);
       l.Wait(30);
       l.standart.Load(12);
       l.Sent();
       // 2.5 s is sent as "3", so a half goes up and is not cut off.
       l.clock.Advance(std::chrono::milliseconds(2500));
       // Quitting is used here to read out the counters, since it sends the statistics without
       // winning the level.
       l.listeners->OnApplicationQuit();
     },
     {R"(attribution game_stats {"time_spent":"3","transfusion_count":"0","solved":"False","level":"12","mode":"default"})",
      R"(analytics game_stats {"level":"12","time_spent":"3","transfusion_count":"0","solved":"False"})"}},
    {"undo, restart and the extra flask are the button events; a refused pour counts nothing",
     [](Listeners& l) {
       l.standart.Load(31);
       l.Sent();
       l.Pour(0, 2);
       // After the first pour flask 2 holds colour 1 and flask 1 has colour 2 on top. There would
       // be room, 2 + 2 = 4, so it is the colour that refuses the pour.
       EXPECT_FALSE(l.Current().TryMoveWater(l.Current().Flasks()[1], l.Current().Flasks()[2]));
       ASSERT_TRUE(l.Current().TryUndoStep());
       // Puts the flasks back as they were loaded, so the same pour is possible again below. The
       // counters are not restarted: one pour before and one after make the "2", and the undo
       // takes nothing off.
       l.Current().Reload();
       // Needed first: the extra flask has to be made available before it can be added.
       l.Current().SetExtraFlasksAvailable();
       ASSERT_TRUE(l.Current().TryAddExtraFlask());
       l.Pour(0, 2);
       l.listeners->OnApplicationQuit();
     },
     {R"(attribution button_undo {"level":"31","mode":"default"})", R"(analytics button_undo {"level":"31"})",
      R"(attribution button_restart {"level":"31","mode":"default"})", R"(analytics button_restart {"level":"31"})",
      R"(attribution button_extra_bottle {"level":"31","mode":"default"})",
      R"(analytics button_extra_bottle {"level":"31"})",
      R"(attribution game_stats {"time_spent":"0","transfusion_count":"2","solved":"False","level":"31","mode":"default"})",
      R"(analytics game_stats {"level":"31","time_spent":"0","transfusion_count":"2","solved":"False"})"}},
    {"the profile screen is the menu button",
     [](Listeners& l) {
       l.standart.Load(31);
       l.Sent();
       // The event is raised directly, with no profile view in the scene, because the listeners
       // only hear the event. The attribution line carries no level, while the analytics one does.
       UIProfileView::OnShow.Raise();
     },
     {R"(attribution button_menu {"mode":"default"})", R"(analytics button_menu {"level":"31"})"}},
    {"a level replaced is no longer listened to",
     [](Listeners& l) {
       l.standart.Load(31);
       // Keeps the replaced level alive, so that its event can still be raised once the controller
       // has moved on to 32.
       std::shared_ptr<Level> old = l.standart.CurrentLevel();
       l.standart.Load(32);
       l.Sent();
       // Were the old level still listened to, this would send a button_undo line ahead of the
       // statistics.
       old->OnUndoStep.Raise({});
       l.listeners->OnApplicationQuit();
     },
     {R"(attribution game_stats {"time_spent":"0","transfusion_count":"0","solved":"False","level":"32","mode":"default"})",
      R"(analytics game_stats {"level":"32","time_spent":"0","transfusion_count":"0","solved":"False"})"}},
    {"the resume a platform announces at start sends nothing; then a pause and a resume",
     [](Listeners& l) {
       l.standart.Load(31);
       l.Sent();
       // A resume with no pause before it, which sends nothing and leaves the counters as they
       // are.
       l.listeners->OnApplicationPause(false);
       l.Pour(0, 2);
       l.Wait(42);
       l.Pour(0, 1);
       // Sends the statistics and restarts the counters. "solved" stays "False" although both
       // pours were made, since it turns true only with Complete().
       l.listeners->OnApplicationPause(true);
       // Ten minutes away are not counted: the statistics sent on resume say 0 s and no pours.
       // After them comes return_from_background, for the attribution service alone.
       l.Wait(600);
       l.listeners->OnApplicationPause(false);
     },
     {R"(attribution game_stats {"time_spent":"42","transfusion_count":"2","solved":"False","level":"31","mode":"default"})",
      R"(analytics game_stats {"level":"31","time_spent":"42","transfusion_count":"2","solved":"False"})",
      R"(attribution game_stats {"time_spent":"0","transfusion_count":"0","solved":"False","level":"31","mode":"default"})",
      R"(analytics game_stats {"level":"31","time_spent":"0","transfusion_count":"0","solved":"False"})",
      R"(attribution return_from_background {"mode":"default"})"}},
    {"a first call that is a pause is the player's and is reported",
     [](Listeners& l) {
       l.standart.Load(31);
       l.Sent();
       l.Wait(5);
       // Only a resume is ignored as the first call. A pause in its place sends the 5 s played so
       // far.
       l.listeners->OnApplicationPause(true);
     },
     {R"(attribution game_stats {"time_spent":"5","transfusion_count":"0","solved":"False","level":"31","mode":"default"})",
      R"(analytics game_stats {"level":"31","time_spent":"5","transfusion_count":"0","solved":"False"})"}},
    {"nothing is sent while a full-screen ad shows; the counters go on",
     [](Listeners& l) {
       l.standart.Load(31);
       l.Sent();
       // Stands for the resume at start, so that the pause and resume under the ad below are not
       // ignored for being the first.
       l.listeners->OnApplicationPause(false);
       ASSERT_TRUE(l.ads->IsInterstitialReady());
       l.ads->ShowInterstitial("continue_lvl");
       ASSERT_TRUE(Ads::IsAdsWillDisplayed());
       // A pour under the ad still counts. Together with the 7 s below it appears in the
       // statistics sent after the ad has closed, so neither the silent pause nor the silent
       // resume restarted the counters.
       l.Pour(0, 2);
       l.listeners->OnApplicationPause(true);
       l.Wait(7);
       l.listeners->OnApplicationPause(false);
       // Frames run at 60 to the second, so this covers the close delay and 0.1 s more. They do
       // not move the wall clock, which is why the time sent stays at exactly 7 s.
       l.frames.Run(static_cast<int>(l.adSdk.GetSettings().interstitialCloseDelay * 60) + 6);
       ASSERT_TRUE(l.adSdk.Close());
       ASSERT_FALSE(Ads::IsAdsWillDisplayed());
       // The same call as the one under the ad, now with the flag down, and this time it is sent.
       l.listeners->OnApplicationPause(true);
     },
     {R"(attribution game_stats {"time_spent":"7","transfusion_count":"1","solved":"False","level":"31","mode":"default"})",
      R"(analytics game_stats {"level":"31","time_spent":"7","transfusion_count":"1","solved":"False"})"}},
    {"quit sends the statistics",
     [](Listeners& l) {
       l.standart.Load(31);
       // Comes before Sent() without harm: a pour sends nothing, and emptying the lines does not
       // touch the counters.
       l.Pour(0, 2);
       l.Sent();
       l.Wait(42);
       l.listeners->OnApplicationQuit();
     },
     {R"(attribution game_stats {"time_spent":"42","transfusion_count":"1","solved":"False","level":"31","mode":"default"})",
      R"(analytics game_stats {"level":"31","time_spent":"42","transfusion_count":"1","solved":"False"})"}},
    {"in the Kitty quest the Kitty controller is followed, with mode and pet level",
     [](Listeners& l) {
       l.gameController->SetGameType(GameType::KittyQuest);
       // Must not use up the first level of the run either: level 7 below is still reported as
       // loaded, though no finish screen came before it.
       l.standart.Load(40);  // not the current game type's: not listened to
       l.kitty.Load(7);
       l.Pour(0, 2);
       l.Pour(0, 1);
       // Undoing the second pour does not lower the count, so the statistics still say 2 pours.
       ASSERT_TRUE(l.Current().TryUndoStep());
       UIProfileView::OnShow.Raise();
       l.Wait(42);
       l.kitty.Complete();
     },
     {R"(attribution level_loaded {"level":"7","mode":"pet","pet_level":"4"})",
      R"(analytics level_loaded {"level":"7"})",
      R"(attribution button_undo {"level":"7","mode":"pet","pet_level":"4"})", R"(analytics button_undo {"level":"7"})",
      R"(attribution button_menu {"mode":"pet"})", R"(analytics button_menu {"level":"7"})",
      R"(attribution level_completed {"level":"7","mode":"pet","pet_level":"4"})",
      R"(analytics level_completed {"level":"7"})",
      R"(attribution game_stats {"time_spent":"42","transfusion_count":"2","solved":"True","level":"7","mode":"pet","pet_level":"4"})",
      R"(analytics game_stats {"level":"7","time_spent":"42","transfusion_count":"2","solved":"True"})"}},
    {"back from the Kitty quest the standard controller is followed again",
     [](Listeners& l) {
       l.gameController->SetGameType(GameType::KittyQuest);
       l.gameController->SetGameType(GameType::Standart);
       // The Kitty controller was let go with the switch back, so this load is silent and 31 is
       // the first level reported.
       l.kitty.Load(8);
       l.standart.Load(31);
     },
     {R"(attribution level_loaded {"level":"31","mode":"default"})", R"(analytics level_loaded {"level":"31"})"}},
    {"an unknown game type leaves no controller listened to",
     [](Listeners& l) {
       // Unknown has no controller in the map given to Initialize, and the one followed before is
       // let go as well, so neither of the two loads below sends anything.
       l.gameController->SetGameType(GameType::Unknown);
       l.kitty.Load(8);
       l.standart.Load(31);
     },
     {}},
};

TEST(AnalyticsInitTest, WhatThePlayerDoesIsReported) {
  for (const Case& c : CASES) {
    // Built anew for each case, so no counters, previous screens or first-level state pass from
    // one case to the next.
    Listeners l;
    c.play(l);
    EXPECT_EQ(l.Sent(), c.expected) << c.what;
  }
}

TEST(AnalyticsInitTest, PushOpenedIsSentOnceWhenTheNotificationsKnowTheLaunch) {
  // One launch by a push and one without, each with the full list of lines it should send.
  struct PushCase {
    std::optional<LocalNotification> launch;
    Lines expected;
  } cases[] = {{LocalNotification{.title = "Lumivar"}, {R"(attribution push_opened {"mode":"default"})"}},
               {std::nullopt, {}}};
  for (const PushCase& c : cases) {
    // Built from the plain senders and not from Listeners, whose constructor already initialises
    // the notification manager. Here that step has to wait until the listeners have been running
    // for a frame.
    AnalyticsTest::Senders s;
    Engine::ManualWallClock clock;
    Engine::MemoryPreferences preferences;
    DesktopNotifications notifications({}, clock, Engine::TimerQueue::Of(s.scene),
                                       std::make_unique<LogNotificationDisplay>(), {.launchNotification = c.launch});
    auto& node = s.scene.CreateNode("Systems");
    auto& manager = node.AddComponent<NotificationManager>(notifications, clock, preferences);
    auto& listeners = node.AddComponent<AnalyticsInit>(clock);
    // With the services ready beforehand, the silence checked below can only mean that the
    // listeners are still waiting for the notifications.
    s.StartAndWaitReady();
    s.Sent();
    // No screen controller is given, as nothing in this test changes screens.
    listeners.Initialize({{GameType::Standart, &s.standart}}, s.gameController, nullptr, &manager);
    s.frames.Run(1);
    EXPECT_TRUE(s.Sent().empty()) << "not before the notifications know";
    manager.Initialize(nullptr);
    // Several frames, so that a line sent again on every frame would show up in the comparison as
    // extra entries.
    s.frames.Run(5);
    EXPECT_EQ(s.Sent(), c.expected);
    EXPECT_EQ(manager.IsPushClicked(), c.launch.has_value());
  }
}

}  // namespace
