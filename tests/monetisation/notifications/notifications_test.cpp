/*
 * Runs the notification manager against the desktop notification service with a wall clock that
 * the tests move by hand. Pausing the game or updating the configuration schedules reminders, and
 * resuming cancels them; the tests read the result back as "title@local time". Frames and clock
 * are separate: frames let the manager initialise and the service look for due entries, while only
 * Advance makes time pass for delivery. Further tests reopen the same folder to see what is kept
 * between runs and how a damaged file is read.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/calendar.h"
#include "engine/core/preferences.h"
#include "engine/scene/scene.h"
#include "flow/config/config.h"
#include "flow/config/kitty_config.h"
#include "localization/localization_manager.h"
#include "monetisation/notifications/notification_manager.h"
#include "platform/notifications/desktop_notifications.h"
#include "tests/engine/scene/scene_test_support.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace Lumivar;
namespace Calendar = Engine::Calendar;

// Takes only text that ParseLocal can read, as the result is dereferenced at once.
Engine::SystemTime Utc(const char* local) { return Calendar::ToSystemTime(*DesktopNotifications::ParseLocal(local)); }

// A scene with the manager, the desktop service and a clock set to the given local time. Giving
// two fixtures the same folder lets the second read what the first one stored.
struct Fixture {
  explicit Fixture(const char* localNow, std::filesystem::path folder = {})
      : clock(Utc(localNow)),
        notifications(folder, clock, Engine::TimerQueue::Of(scene), std::make_unique<LogNotificationDisplay>()) {
    // Both configurations are static, so they are reset here and again in the destructor. A test
    // therefore has to change them after it makes its fixture, or the change is lost.
    Config::ResetToDefaults();
    KittyConfig::ResetToDefaults();
    Engine::Node& node = scene.CreateNode("N");
    manager = &node.AddComponent<NotificationManager>(notifications, clock, preferences);
    // Passes the scene's pause on to the service, which is how it learns that the game is in the
    // background.
    node.AddComponent<DesktopNotificationsAppState>(notifications);
  }
  ~Fixture() {
    Config::ResetToDefaults();
    KittyConfig::ResetToDefaults();
  }
  // Keeps the order of the service's list, so the comparisons in the tests also check the order of
  // scheduling.
  std::vector<std::string> Times() const {
    std::vector<std::string> times;
    for (const auto& n : notifications.Scheduled())
      times.push_back(n.title + "@" + DesktopNotifications::FormatLocal(n.deliveryTime));
    return times;
  }
  Engine::Scene scene;
  SceneTest::Frames frames{scene};
  Engine::ManualWallClock clock;
  Engine::MemoryPreferences preferences;
  DesktopNotifications notifications;
  NotificationManager* manager = nullptr;
};

// The time counts from the midnight that began the current day and not from now. At 23:00 on 28
// March, 1 day and 21 hours give 29 March 21:00; five minutes after the next midnight the same
// settings give 30 March 21:00.
TEST(NotificationManagerTest, PauseSchedulesFromTodaysMidnightResumeCancels) {
  struct Case {
    const char* what;
    const char* now;
    bool enabled, kittyInitialized;
    // These go to the standard reminder only. In the last row they are 2 and 21, and the Kitty
    // reminder still comes the next day at 18:00 from its own configuration.
    std::int64_t days, hours;
    std::vector<std::string> expected;
  } cases[] = {
      {"defaults at 23:00", "2026-03-28T23:00:00", true, false, 1, 21, {"Standart@2026-03-29T21:00:00"}},
      {"defaults just after midnight", "2026-03-29T00:05:00", true, false, 1, 21, {"Standart@2026-03-30T21:00:00"}},
      {"with the Kitty quest",
       "2026-06-01T10:00:00",
       true,
       true,
       1,
       21,
       {"Standart@2026-06-02T21:00:00", "Kitty@2026-06-02T18:00:00"}},
      {"day interval 0: today, maybe past",
       "2026-06-01T22:00:00",
       true,
       false,
       0,
       21,
       {"Standart@2026-06-01T21:00:00"}},
      {"disabled, Kitty not set up", "2026-06-01T10:00:00", false, false, 1, 21, {}},
      {"disabled, Kitty set up", "2026-06-01T10:00:00", false, true, 2, 21, {"Kitty@2026-06-02T18:00:00"}},
  };
  for (const Case& c : cases) {
    Fixture f(c.now);
    // Turns off the standard reminder only: the last row has it false and still expects the Kitty
    // one.
    Config::IsNotificationsEnabled = c.enabled;
    Config::NotificationsDayInterval = c.days;
    Config::NotificationsAdditionHours = c.hours;
    Config::NotificationsTitle = "Standart";
    KittyConfig::NotificationsTitle = "Kitty";
    // The Kitty reminder is scheduled only when this key is set; without it the expected lists
    // hold no Kitty entry.
    if (c.kittyInitialized) f.preferences.SetInt(KittyConstants::INITIALIZED_KEY, 1);
    f.manager->Initialize(nullptr);
    f.manager->OnApplicationPause(true);  // before its first frame: not initialised, nothing
    EXPECT_TRUE(f.notifications.Scheduled().empty()) << c.what;
    // Initialize alone is not enough: the manager reports itself initialised only after frames
    // have run.
    f.frames.Run(2);
    ASSERT_TRUE(f.manager->IsInitialized()) << c.what;
    f.manager->OnApplicationPause(true);
    f.manager->OnApplicationPause(true);  // replaces, never adds
    EXPECT_EQ(f.Times(), c.expected) << c.what;
    f.manager->OnApplicationPause(false);
    EXPECT_TRUE(f.notifications.Scheduled().empty()) << c.what;
  }
}

// The manager registers one channel, and its id is also the group of the reminders it schedules.
TEST(NotificationManagerTest, ChannelLaunchAndConfigurationUpdate) {
  Fixture f("2026-06-01T10:00:00");
  f.manager->Initialize(nullptr);
  f.frames.Run(2);
  ASSERT_EQ(f.notifications.Channels().size(), 1u);
  const NotificationChannel& channel = f.notifications.Channels()[0];
  EXPECT_EQ(channel.id, "lumivar_notify_channel1");
  EXPECT_EQ(channel.name, "Game Channel");
  EXPECT_EQ(channel.description, "Generic notifications");
  EXPECT_EQ(channel.lockScreenVisibility, LockScreenVisibility::Public);
  EXPECT_FALSE(f.manager->IsPushClicked());
  Config::ForceUpdate();  // a configuration update reschedules in the foreground too
  EXPECT_EQ(f.Times(), (std::vector<std::string>{"Lumivar@2026-06-02T21:00:00"}));
  // A reference into the service's list, so it is read in full before TestPush adds to that list.
  const auto& n = f.notifications.Scheduled()[0];
  EXPECT_EQ(n.smallIcon, "small_icon_1");
  EXPECT_EQ(n.largeIcon, "large_icon_1");
  EXPECT_EQ(n.group, "lumivar_notify_channel1");
  // Adds two entries, 25 and 30 seconds from now, and leaves the scheduled reminder in place.
  f.manager->TestPush();
  EXPECT_EQ(f.Times(), (std::vector<std::string>{"Lumivar@2026-06-02T21:00:00", "TEST@2026-06-01T10:00:25",
                                                 "TEST KITTY@2026-06-01T10:00:30"}));
}

// The shipped configuration has no reminder texts (the placeholders "Title" / "Body", or none):
// the reminders read the game's own, in the player's language. Real configured texts stay.
TEST(NotificationManagerTest, RemindersReadTheConfiguredTextsOrTheGamesOwnInThePlayersLanguage) {
  struct Case {
    const char* what;
    const char* language;  // none: no translations loaded
    const char* title;     // configured, the standard's and the Kitty's alike
    const char* body;
    const char* standartTitle;
    const char* standartBody;
    const char* kittyTitle;
    const char* kittyBody;
  } cases[] = {
      {"placeholders, English", "en", "Title", "Body", "Lumivar",
       "Your flasks are waiting! Come back and sort a new level.", "The kitty is hungry!",
       "Play today's levels and fill her milk bottle!"},
      {"placeholders, German", "de", "Title", "Body", "Lumivar",
       "Deine Flaschen warten! Komm zurück und sortiere ein neues Level.", "Das Kätzchen hat Hunger!",
       "Spiel die Level von heute und füll seine Milchflasche!"},
      {"empty and blank, Russian", "ru", "", "  ", "Lumivar", "Колбы заждались! Возвращайся к новому уровню.",
       "Котёнок проголодался!", "Пройди сегодняшние уровни и наполни его бутылочку молоком!"},
      {"placeholders, no translations", nullptr, "Title", "Body", "Lumivar",
       "Your flasks are waiting! Come back and sort a new level.", "The kitty is hungry!",
       "Play today's levels and fill her milk bottle!"},
      {"configured texts stay", "de", "Neu!", "Ein neues Level", "Neu!", "Ein neues Level", "Neu!", "Ein neues Level"},
  };
  // The fixture lives inside the lambda, so its scene is gone before the shared localization is
  // reset below. A failed ASSERT also leaves only the lambda, and the loop goes on to the reset
  // and the next case.
  auto check = [](const Case& c) {
    Fixture f("2026-06-01T10:00:00");
    // Without a language no localization manager is made, and the game's own English texts are
    // expected.
    if (c.language) {
      auto& localization =
          f.scene.CreateNode("Localization")
              .AddComponent<LocalizationManager>(
                  LoadLocalizationAssets(std::filesystem::path(LUMIVAR_SOURCE_DIR) / "assets"), c.language);
      localization.Initialize();
    }
    Config::NotificationsTitle = KittyConfig::NotificationsTitle = c.title;
    Config::NotificationsBody = KittyConfig::NotificationsBody = c.body;
    // Marks the Kitty quest as set up, so that two reminders are scheduled, the standard one
    // first.
    f.preferences.SetInt(KittyConstants::INITIALIZED_KEY, 1);
    f.manager->Initialize(nullptr);
    f.frames.Run(2);
    f.manager->OnApplicationPause(true);
    const auto& scheduled = f.notifications.Scheduled();
    ASSERT_EQ(scheduled.size(), 2u) << c.what;
    EXPECT_EQ(scheduled[0].title, c.standartTitle) << c.what;
    EXPECT_EQ(scheduled[0].body, c.standartBody) << c.what;
    EXPECT_EQ(scheduled[1].title, c.kittyTitle) << c.what;
    EXPECT_EQ(scheduled[1].body, c.kittyBody) << c.what;
  };
  for (const Case& c : cases) {
    check(c);
    LocalizationManager::ResetShared();  // after the scene, which held the manager
  }
}

// Three runs over one folder: the first shows one entry and leaves one scheduled, the second finds
// that one still ahead, and the third comes after its time and finds nothing.
TEST(DesktopNotificationsTest, SetSurvivesTheProcessDueOnesShowMissedOnesDrop) {
  TestSupport::TempDir dir;
  {
    Fixture f("2026-06-01T10:00:00", dir.Path());
    f.manager->Initialize(nullptr);
    f.frames.Run(2);
    f.scene.BroadcastPause(true);  // in the background, where a due one is shown
    f.manager->TestPush();         // 10:00:25 and 10:00:30, beside tomorrow's reminder
    // It is now 10:00:26, after the first test entry at 10:00:25 and before the second at
    // 10:00:30, so just one may be shown.
    f.clock.Advance(std::chrono::seconds(26));
    // The clock alone delivers nothing. The service works from the scene's timers, so a little
    // over a second of frames has to run.
    f.frames.Run(61);
    ASSERT_EQ(f.notifications.Shown().size(), 1u);
    EXPECT_EQ(f.notifications.Shown()[0].title, "TEST");
    Config::ForceUpdate();  // cancels TEST KITTY, schedules tomorrow's reminder
  }
  Fixture later("2026-06-01T12:00:00", dir.Path());
  EXPECT_EQ(later.Times(), (std::vector<std::string>{"Lumivar@2026-06-02T21:00:00"}));
  Fixture tomorrow("2026-06-03T09:00:00", dir.Path());  // due while the game was closed
  EXPECT_TRUE(tomorrow.Times().empty());
}

// The reminder a configuration update schedules while the game is open is never shown over the
// game; one due while the game is in the background is. The device's default (a service nobody
// told otherwise) shows it either way.
TEST(NotificationManagerTest, ADueReminderIsNotShownOverTheGame) {
  struct Case {
    const char* what;
    bool managed;     // the service is the notification manager's
    bool background;  // the game went to the background after the reminder was scheduled
    // Exactly one of the two is true in each row: a due reminder is either shown or dropped.
    bool shown, dropped;
  } cases[] = {
      {"in the foreground", true, false, false, true},
      {"in the background", true, true, true, false},
      {"the service's default, in the foreground", false, false, true, false},
  };
  for (const Case& c : cases) {
    Fixture f("2026-06-01T20:59:50");
    // Midnight plus 0 days and the default 21 hours is 21:00 today, and the fixture starts at
    // 20:59:50.
    Config::NotificationsDayInterval = 0;  // today 21:00, ten seconds away
    if (c.managed) {
      f.manager->Initialize(nullptr);
      f.frames.Run(2);
      Config::ForceUpdate();  // the configuration a return fetches: scheduled while playing
    } else {
      // The manager is never initialised on this path, so the service gets its channel and its
      // reminder directly and keeps its own default for the foreground.
      f.notifications.Initialize({NotificationManager::Channel1()});
      f.notifications.Schedule(LocalNotification{
          .title = "Lumivar", .deliveryTime = *DesktopNotifications::ParseLocal("2026-06-01T21:00:00")});
    }
    ASSERT_EQ(f.Times(), (std::vector<std::string>{"Lumivar@2026-06-01T21:00:00"})) << c.what;
    if (c.background) {
      f.scene.BroadcastPause(true);  // reschedules the same reminder
      ASSERT_EQ(f.Times(), (std::vector<std::string>{"Lumivar@2026-06-01T21:00:00"})) << c.what;
    }
    // The clock stands at 20:59:59, one second early. The 120 frames give the service two seconds
    // of scene time to deliver wrongly, while the manual clock stays where it is.
    f.clock.Advance(std::chrono::seconds(9));
    f.frames.Run(120);
    EXPECT_TRUE(f.notifications.Shown().empty() && f.notifications.Dropped().empty()) << c.what << ": not yet due";
    // Now 21:00:01, one second past the delivery time.
    f.clock.Advance(std::chrono::seconds(2));
    f.frames.Run(120);
    EXPECT_EQ(f.notifications.Shown().size(), c.shown ? 1u : 0u) << c.what;
    EXPECT_EQ(f.notifications.Dropped().size(), c.dropped ? 1u : 0u) << c.what;
    EXPECT_TRUE(f.notifications.Scheduled().empty()) << c.what << ": delivered or dropped, never kept for later";
  }
}

// A file that cannot be used as a whole is renamed, while single bad entries are only skipped. Of
// the four entries in the last text just "A" is kept: the others have a number as title, the date
// 31 February, and no time.
TEST(DesktopNotificationsTest, DamagedFileIsMovedAsideAndBadEntriesSkipped) {
  struct Case {
    const char* text;
    std::size_t kept;
    bool movedAside;
  } cases[] = {
      {"not json {", 0, true},
      {R"({"scheduled": 5})", 0, true},
      {R"({"scheduled":[{"title":"A","time":"2026-06-02T21:00:00"},{"title":7,"time":"2026-06-02T21:00:00"},)"
       R"({"title":"B","time":"2026-02-31T21:00:00"},{"title":"C"}]})",
       1, false},
  };
  for (const Case& c : cases) {
    TestSupport::TempDir dir;
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the fixture opens the folder.
    std::ofstream(dir / DesktopNotifications::FILE_NAME) << c.text;
    // Has to exist before the fixture, because the stored file is read while the fixture is built
    // and the message is logged then.
    TestSupport::LogCapture log;
    Fixture f("2026-06-01T10:00:00", dir.Path());
    EXPECT_EQ(f.notifications.Scheduled().size(), c.kept) << c.text;
    EXPECT_EQ(std::filesystem::exists(dir.Path() / "notifications.json.damaged"), c.movedAside) << c.text;
    // A message is expected in all three cases, also when only single entries were skipped.
    EXPECT_TRUE(log.Contains("Notifications:")) << c.text;
  }
}

}  // namespace
