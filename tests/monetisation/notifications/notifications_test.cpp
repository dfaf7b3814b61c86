#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/calendar.h"
#include "engine/core/preferences.h"
#include "engine/scene/scene.h"
#include "flow/config/config.h"
#include "flow/config/kitty_config.h"
#include "monetisation/notifications/notification_manager.h"
#include "monetisation/performance/device_utils.h"
#include "platform/notifications/desktop_notifications.h"
#include "tests/engine/scene/scene_test_support.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace Lumivar;
namespace Calendar = Engine::Calendar;

Engine::SystemTime Utc(const char* local) {
  return Calendar::ToSystemTime(*DesktopNotifications::ParseLocal(local));
}

struct Fixture {
  explicit Fixture(const char* localNow, std::filesystem::path folder = {})
      : clock(Utc(localNow)),
        notifications(folder, clock, Engine::TimerQueue::Of(scene), std::make_unique<LogNotificationDisplay>()) {
    Config::ResetToDefaults();
    KittyConfig::ResetToDefaults();
    manager = &scene.CreateNode("N").AddComponent<NotificationManager>(notifications, clock, preferences);
  }
  ~Fixture() {
    Config::ResetToDefaults();
    KittyConfig::ResetToDefaults();
  }
  std::vector<std::string> Times() const {
    std::vector<std::string> times;
    for (const auto& n : notifications.Scheduled()) times.push_back(n.title + "@" + DesktopNotifications::FormatLocal(n.deliveryTime));
    return times;
  }
  Engine::Scene scene;
  SceneTest::Frames frames{scene};
  Engine::ManualWallClock clock;
  Engine::MemoryPreferences preferences;
  DesktopNotifications notifications;
  NotificationManager* manager = nullptr;
};

TEST(NotificationManagerTest, PauseSchedulesFromTodaysMidnightResumeCancels) {
  struct Case {
    const char* what;
    const char* now;
    bool enabled, kittyInitialized;
    std::int64_t days, hours;
    std::vector<std::string> expected;
  } cases[] = {
      {"defaults at 23:00", "2026-03-28T23:00:00", true, false, 1, 21, {"Standart@2026-03-29T21:00:00"}},
      {"defaults just after midnight", "2026-03-29T00:05:00", true, false, 1, 21, {"Standart@2026-03-30T21:00:00"}},
      {"with the Kitty quest", "2026-06-01T10:00:00", true, true, 1, 21,
       {"Standart@2026-06-02T21:00:00", "Kitty@2026-06-02T18:00:00"}},
      {"day interval 0: today, maybe past", "2026-06-01T22:00:00", true, false, 0, 21, {"Standart@2026-06-01T21:00:00"}},
      {"disabled, Kitty not set up", "2026-06-01T10:00:00", false, false, 1, 21, {}},
      {"disabled, Kitty set up", "2026-06-01T10:00:00", false, true, 2, 21, {"Kitty@2026-06-02T18:00:00"}},
  };
  for (const Case& c : cases) {
    Fixture f(c.now);
    Config::IsNotificationsEnabled = c.enabled;
    Config::NotificationsDayInterval = c.days;
    Config::NotificationsAdditionHours = c.hours;
    Config::NotificationsTitle = "Standart";
    KittyConfig::NotificationsTitle = "Kitty";
    if (c.kittyInitialized) f.preferences.SetInt(KittyConstants::INITIALIZED_KEY, 1);
    f.manager->Initialize(nullptr);
    f.manager->OnApplicationPause(true);  // before its first frame: not initialised, nothing
    EXPECT_TRUE(f.notifications.Scheduled().empty()) << c.what;
    f.frames.Run(2);
    ASSERT_TRUE(f.manager->IsInitialized()) << c.what;
    f.manager->OnApplicationPause(true);
    f.manager->OnApplicationPause(true);  // replaces, never adds
    EXPECT_EQ(f.Times(), c.expected) << c.what;
    f.manager->OnApplicationPause(false);
    EXPECT_TRUE(f.notifications.Scheduled().empty()) << c.what;
  }
}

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
  EXPECT_EQ(f.Times(), (std::vector<std::string>{"Title@2026-06-02T21:00:00"}));
  const auto& n = f.notifications.Scheduled()[0];
  EXPECT_EQ(n.smallIcon, "small_icon_1");
  EXPECT_EQ(n.largeIcon, "large_icon_1");
  EXPECT_EQ(n.group, "lumivar_notify_channel1");
  f.manager->TestPush();
  EXPECT_EQ(f.Times(), (std::vector<std::string>{"Title@2026-06-02T21:00:00", "TEST@2026-06-01T10:00:25",
                                                 "TEST KITTY@2026-06-01T10:00:30"}));
}

TEST(DesktopNotificationsTest, SetSurvivesTheProcessDueOnesShowMissedOnesDrop) {
  TestSupport::TempDir dir;
  {
    Fixture f("2026-06-01T10:00:00", dir.Path());
    f.manager->Initialize(nullptr);
    f.frames.Run(2);
    f.manager->TestPush();  // 10:00:25 and 10:00:30
    f.clock.Advance(std::chrono::seconds(26));
    f.frames.Run(61);
    ASSERT_EQ(f.notifications.Shown().size(), 1u);
    EXPECT_EQ(f.notifications.Shown()[0].title, "TEST");
    Config::ForceUpdate();  // cancels TEST KITTY, schedules tomorrow's reminder
  }
  Fixture later("2026-06-01T12:00:00", dir.Path());
  EXPECT_EQ(later.Times(), (std::vector<std::string>{"Title@2026-06-02T21:00:00"}));
  Fixture tomorrow("2026-06-03T09:00:00", dir.Path());  // due while the game was closed
  EXPECT_TRUE(tomorrow.Times().empty());
}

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
    std::ofstream(dir / DesktopNotifications::FILE_NAME) << c.text;
    TestSupport::LogCapture log;
    Fixture f("2026-06-01T10:00:00", dir.Path());
    EXPECT_EQ(f.notifications.Scheduled().size(), c.kept) << c.text;
    EXPECT_EQ(std::filesystem::exists(dir.Path() / "notifications.json.damaged"), c.movedAside) << c.text;
    EXPECT_TRUE(log.Contains("Notifications:")) << c.text;
  }
}

TEST(DeviceUtilsTest, TabletAndGraphicsQuality) {
  using QX::DeviceUtils;
  struct Screen {
    int w, h;
    float dpi;
    bool tablet;
  } screens[] = {{1080, 2400, 200, false},  // ratio 2.22: a phone whatever its size
                 {1200, 1920, 224, true},   // 10.1 in, ratio 1.6
                 {1200, 1920, 400, false},  // 5.7 in
                 {600, 790, 100, false},    // longer side under 800
                 {1200, 1920, 0, false}};   // no density reported
  for (const Screen& s : screens) {
    DeviceUtils::specs = {.screenWidth = s.w, .screenHeight = s.h, .dpi = s.dpi};
    DeviceUtils::SetIsTablet(!s.tablet);
    DeviceUtils::CheckTablet();
    EXPECT_EQ(DeviceUtils::IsTablet(), s.tablet) << s.w << "x" << s.h << "@" << s.dpi;
  }
  struct Hardware {
    int m, c, f;
    QX::GraphicsQualityType expected;
  } hardware[] = {{1024, 8, 2600, QX::GraphicsQualityType::Improved}, {1024, 8, 2599, QX::GraphicsQualityType::Normal},
                  {512, 4, 1768, QX::GraphicsQualityType::Normal},    {511, 16, 3000, QX::GraphicsQualityType::Fast},
                  {4096, 3, 3000, QX::GraphicsQualityType::Fast}};
  for (const Hardware& h : hardware) {
    DeviceUtils::specs = {.graphicsMemoryMb = h.m, .processorCount = h.c, .processorFrequencyMhz = h.f};
    EXPECT_EQ(DeviceUtils::GetGraphicsQuality(), h.expected) << h.m << " " << h.c << " " << h.f;
  }
  DeviceUtils::specs = {};
  DeviceUtils::SetIsTablet(false);
}

}  // namespace
