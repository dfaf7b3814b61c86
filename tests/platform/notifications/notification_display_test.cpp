// A reminder that falls due reaches the desktop's notification service: a session bus of the
// test's own (dbus-daemon) with a recording org.freedesktop.Notifications on it. Skipped where
// the build has no libnotify or the machine no dbus-daemon.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/calendar.h"
#include "engine/scene/scene.h"
#include "platform/notifications/desktop_notifications.h"
#include "platform/notifications/notification_display.h"
#include "tests/engine/scene/scene_test_support.h"

#if LUMIVAR_TEST_SESSION_BUS
#include <gio/gio.h>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace {

using namespace Lumivar;

#if LUMIVAR_TEST_SESSION_BUS

constexpr const char* INTERFACE_XML = R"(<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/>
    </method>
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/><arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
  </interface>
</node>)";

// dbus-daemon started for the test, ended by its pid.
struct SessionBus {
  std::string address;
  pid_t pid = 0;
  bool Start() {
    FILE* out = popen("dbus-daemon --session --fork --print-address=1 --print-pid=1 2>/dev/null", "r");
    if (!out) return false;
    char line[512];
    if (std::fgets(line, sizeof line, out)) address = line;
    if (std::fgets(line, sizeof line, out)) pid = static_cast<pid_t>(std::atol(line));
    pclose(out);
    while (!address.empty() && (address.back() == '\n' || address.back() == '\r')) address.pop_back();
    return !address.empty() && pid > 0;
  }
  ~SessionBus() {
    if (pid > 0) kill(pid, SIGTERM);
  }
};

// The notification service: owns its name on the bus and records every Notify, on a thread and
// main context of its own.
class RecordingNotificationService {
 public:
  struct Received {
    std::string appName, summary, body;
  };

  bool Start(const std::string& address) {
    worker_ = std::thread([this, address] { Run(address); });
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return state_ != State::Starting; });
    return state_ == State::Running;
  }
  ~RecordingNotificationService() {
    if (loop_) g_main_loop_quit(loop_);
    if (worker_.joinable()) worker_.join();
  }
  // Waits (a bounded time: the bus is another process) until `count` notifications arrived.
  std::vector<Received> WaitFor(std::size_t count) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::seconds(20), [&] { return received_.size() >= count; });
    return received_;
  }

 private:
  enum class State { Starting, Running, Failed };

  void Run(const std::string& address) {
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    GError* error = nullptr;
    GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    GDBusNodeInfo* info = connection ? g_dbus_node_info_new_for_xml(INTERFACE_XML, &error) : nullptr;
    static const GDBusInterfaceVTable vtable = {&RecordingNotificationService::OnCall, nullptr, nullptr, {}};
    bool ok = info && g_dbus_connection_register_object(connection, "/org/freedesktop/Notifications",
                                                        info->interfaces[0], &vtable, this, nullptr, &error) > 0;
    if (ok) {
      GVariant* reply = g_dbus_connection_call_sync(
          connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
          g_variant_new("(su)", "org.freedesktop.Notifications", 4u /* do not queue */), G_VARIANT_TYPE("(u)"),
          G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
      guint32 answer = 0;
      if (reply) {
        g_variant_get(reply, "(u)", &answer);
        g_variant_unref(reply);
      }
      ok = answer == 1;  // the primary owner
    }
    if (error) {
      ADD_FAILURE() << "notification service: " << error->message;
      g_error_free(error);
    }
    loop_ = g_main_loop_new(context, FALSE);
    {
      std::lock_guard lock(mutex_);
      state_ = ok ? State::Running : State::Failed;
    }
    changed_.notify_all();
    if (ok) g_main_loop_run(loop_);
    g_main_loop_unref(loop_);
    if (info) g_dbus_node_info_unref(info);
    if (connection) {
      g_dbus_connection_close_sync(connection, nullptr, nullptr);
      g_object_unref(connection);
    }
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
  }

  static void OnCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                     GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self) {
    auto* service = static_cast<RecordingNotificationService*>(self);
    const std::string name = method;
    if (name == "Notify") {
      const gchar *app = nullptr, *icon = nullptr, *summary = nullptr, *body = nullptr;
      guint32 replaces = 0;
      g_variant_get_child(parameters, 0, "&s", &app);
      g_variant_get_child(parameters, 1, "u", &replaces);
      g_variant_get_child(parameters, 2, "&s", &icon);
      g_variant_get_child(parameters, 3, "&s", &summary);
      g_variant_get_child(parameters, 4, "&s", &body);
      guint32 id = 0;
      {
        std::lock_guard lock(service->mutex_);
        service->received_.push_back({app, summary, body});
        id = static_cast<guint32>(service->received_.size());
      }
      service->changed_.notify_all();
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", id));
    } else if (name == "GetCapabilities") {
      const gchar* caps[] = {"body", nullptr};
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(^as)", caps));
    } else if (name == "GetServerInformation") {
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(ssss)", "recorder", "test", "1", "1.2"));
    } else {
      g_dbus_method_invocation_return_value(invocation, nullptr);
    }
  }

  std::thread worker_;
  GMainLoop* loop_ = nullptr;
  std::mutex mutex_;
  std::condition_variable changed_;
  State state_ = State::Starting;
  std::vector<Received> received_;
};

bool HaveDbusDaemon() { return std::system("command -v dbus-daemon >/dev/null 2>&1") == 0; }

// The worker pool as the display sees it: the sends it hands over wait here until the test runs
// them, on a thread of their own as the pool would.
struct HeldSends {
  std::vector<std::function<void()>> held;
  BlockingRunner Runner() {
    return [this](std::function<void()> send) { held.push_back(std::move(send)); };
  }
  void RunOnWorker() {
    std::vector<std::function<void()>> due = std::move(held);
    held.clear();
    std::thread worker([&due] {
      for (auto& send : due) send();
    });
    worker.join();
  }
};

TEST(NotificationDisplayTest, ADueReminderReachesTheSessionNotificationService) {
  if (!HaveDbusDaemon()) GTEST_SKIP() << "no dbus-daemon on this machine";
  SessionBus bus;
  if (!bus.Start()) GTEST_SKIP() << "dbus-daemon did not start a session bus";
  RecordingNotificationService service;
  ASSERT_TRUE(service.Start(bus.address));
  setenv("DBUS_SESSION_BUS_ADDRESS", bus.address.c_str(), 1);

  Engine::Scene scene;
  SceneTest::Frames frames(scene);
  Engine::ManualWallClock clock(
      Engine::Calendar::ToSystemTime(*DesktopNotifications::ParseLocal("2026-06-01T20:59:58")));
  HeldSends sends;
  {
    DesktopNotifications notifications({}, clock, Engine::TimerQueue::Of(scene),
                                       CreateDesktopNotificationDisplay(sends.Runner()));
    notifications.Initialize({});
    notifications.SetInForeground(false);  // the player is away
    notifications.Schedule({.title = "Lumivar misses you",
                            .body = "Three flasks are waiting",
                            .deliveryTime = *DesktopNotifications::ParseLocal("2026-06-01T21:00:00")});
    frames.Run(90);
    EXPECT_TRUE(notifications.Shown().empty()) << "not due yet";
    clock.Advance(std::chrono::seconds(3));
    frames.Run(90);
    ASSERT_EQ(notifications.Shown().size(), 1u);
    ASSERT_EQ(sends.held.size(), 1u) << "the frame only hands the send over";
    sends.RunOnWorker();
    // The send returns once the service has answered, so it has recorded the notification.
    auto received = service.WaitFor(1);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].appName, "Lumivar");
    EXPECT_EQ(received[0].summary, "Lumivar misses you");
    EXPECT_EQ(received[0].body, "Three flasks are waiting");

    notifications.Schedule({.title = "Second",
                            .body = "Still waiting",
                            .deliveryTime = *DesktopNotifications::ParseLocal("2026-06-01T21:00:01")});
    frames.Run(90);
    ASSERT_EQ(sends.held.size(), 1u);
  }
  // A send still queued when the stand-in goes keeps the service's connection until it is done.
  sends.RunOnWorker();
  auto received = service.WaitFor(2);
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[1].summary, "Second");
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

#else

TEST(NotificationDisplayTest, ADueReminderReachesTheSessionNotificationService) {
  GTEST_SKIP() << "built without libnotify or gio: due notifications go to the log";
}

#endif

// Without a session bus the display is the log, and showing never fails.
TEST(NotificationDisplayTest, WithoutASessionBusTheLogShowsIt) {
  const char* saved = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  std::string keep = saved ? saved : "";
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  auto display = CreateDesktopNotificationDisplay([](std::function<void()> send) { send(); });
  ASSERT_NE(display, nullptr);
  EXPECT_NE(dynamic_cast<LogNotificationDisplay*>(display.get()), nullptr);
  display->Show({.title = "T", .body = "B"});
  if (saved) setenv("DBUS_SESSION_BUS_ADDRESS", keep.c_str(), 1);
}

}  // namespace
