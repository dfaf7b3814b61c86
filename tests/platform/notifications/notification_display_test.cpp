// A reminder that falls due reaches the desktop's notification service: a session bus of the
// test's own (dbus-daemon) with a recording org.freedesktop.Notifications on it (skipped where
// the machine has no libnotify or dbus-daemon). The library is opened with the first send, and
// without it, or without one of its functions, the log shows every notification.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/calendar.h"
#include "engine/scene/scene.h"
#include "platform/notifications/desktop_notifications.h"
#include "platform/notifications/notification_display.h"
#include "platform/notifications/notify_library.h"
#include "tests/engine/scene/scene_test_support.h"
#include "tests/support/log_capture.h"

#if LUMIVAR_TEST_SESSION_BUS
#include <gio/gio.h>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace {

using namespace Lumivar;

// Sets the session bus address for one test and puts the old one back.
class BusAddress {
 public:
  // Null takes the variable away, which is how a test gets a machine without a session bus. The
  // environment belongs to the whole process, so one of these at a time.
  explicit BusAddress(const char* address) {
    // Copied into a string, because the pointer from getenv may not survive the setenv below.
    if (const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS")) saved_ = old;
    if (address) {
      setenv("DBUS_SESSION_BUS_ADDRESS", address, 1);
    } else {
      unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
  }
  ~BusAddress() {
    if (saved_) {
      setenv("DBUS_SESSION_BUS_ADDRESS", saved_->c_str(), 1);
    } else {
      unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
  }

 private:
  // Empty means the variable was not set before, so the destructor removes it instead of setting
  // it to an empty text.
  std::optional<std::string> saved_;
};

// The worker pool as the display sees it: the sends it hands over wait here until the test runs
// them, on a thread of their own as the pool would.
struct HeldSends {
  std::vector<std::function<void()>> held;
  // The runner keeps a pointer to this object, so the object must stay in place for as long as a
  // display may hand over sends.
  BlockingRunner Runner() {
    return [this](std::function<void()> send) { held.push_back(std::move(send)); };
  }
  void RunOnWorker() {
    // The list is taken out first, so a send handed over meanwhile would join the next round and
    // not change the vector being walked. The clear is needed because a moved-from vector has no
    // promised content.
    std::vector<std::function<void()>> due = std::move(held);
    held.clear();
    std::thread worker([&due] {
      for (auto& send : due) send();
    });
    // The thread uses a local by reference and the tests read the results right after, so the
    // sends must be finished before this returns.
    worker.join();
  }
};

// Looks through the files mapped into this process. The slash ties the match to the start of a
// file name, while the end stays open: "libx.so.4" also finds "/usr/lib/libx.so.4.0.0".
bool MapsLibrary(const std::string& fileName) {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    if (line.find("/" + fileName) != std::string::npos) return true;
  }
  return false;
}

#if LUMIVAR_TEST_SESSION_BUS

// GDBus checks incoming calls against this description, so the argument order here is what the
// child indexes in OnCall rely on: 0 the application, 3 the summary, 4 the body.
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
  // The daemon prints its address and then its pid, one line each, and the two reads depend on
  // that order. With --fork the started command ends by itself, so pclose doesn't wait for the
  // life of the bus.
  bool Start() {
    FILE* out = popen("dbus-daemon --session --fork --print-address=1 --print-pid=1 2>/dev/null", "r");
    if (!out) return false;
    char line[512];
    if (std::fgets(line, sizeof line, out)) address = line;
    // Text that is no number gives 0, which the last check turns into a failed start.
    if (std::fgets(line, sizeof line, out)) pid = static_cast<pid_t>(std::atol(line));
    pclose(out);
    while (!address.empty() && (address.back() == '\n' || address.back() == '\r')) address.pop_back();
    return !address.empty() && pid > 0;
  }
  ~SessionBus() {
    // The check matters: a pid of 0 would send the signal to the whole process group, the test
    // included.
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

  // Returns when Run has settled whether the name is owned, so a test that gets true can send at
  // once. The address is copied into the thread, which may outlive the caller's string.
  bool Start(const std::string& address) {
    worker_ = std::thread([this, address] { Run(address); });
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return state_ != State::Starting; });
    return state_ == State::Running;
  }
  ~RecordingNotificationService() {
    if (loop_) g_main_loop_quit(loop_);
    // Run uses the members below, so they may not go before the thread has ended.
    if (worker_.joinable()) worker_.join();
  }
  // Waits (a bounded time: the bus is another process) until `count` notifications arrived.
  std::vector<Received> WaitFor(std::size_t count) {
    // Returns a copy taken under the lock. When the time runs out it holds fewer than asked for,
    // so callers check the size before they index it.
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::seconds(20), [&] { return received_.size() >= count; });
    return received_;
  }

 private:
  enum class State { Starting, Running, Failed };

  void Run(const std::string& address) {
    GMainContext* context = g_main_context_new();
    // Has to come before the object is registered: GDBus delivers the calls to the context that is
    // the thread's default at that moment, and this is the one the loop runs.
    g_main_context_push_thread_default(context);
    GError* error = nullptr;
    // Connects to the given address directly, so it doesn't depend on the environment variable,
    // which the test sets later. The message bus flag is needed for the greeting a bus expects
    // before other calls.
    GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    // Each step runs only if the one before it worked, so the single error variable is set at most
    // once and reported at one place below.
    GDBusNodeInfo* info = connection ? g_dbus_node_info_new_for_xml(INTERFACE_XML, &error) : nullptr;
    static const GDBusInterfaceVTable vtable = {&RecordingNotificationService::OnCall, nullptr, nullptr, {}};
    bool ok = info && g_dbus_connection_register_object(connection, "/org/freedesktop/Notifications",
                                                        info->interfaces[0], &vtable, this, nullptr, &error) > 0;
    if (ok) {
      // Asks the bus for the well-known name under which senders look for the service. Without
      // queueing, a name that is already taken is refused at once, and an answer other than 1
      // counts as failure.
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
      // Start can only say that it failed; this puts the reason into the test's output.
      ADD_FAILURE() << "notification service: " << error->message;
      g_error_free(error);
    }
    // Made before the state is published, so the destructor on the test's thread sees it once
    // Start has returned.
    loop_ = g_main_loop_new(context, FALSE);
    {
      std::lock_guard lock(mutex_);
      // Changed under the lock, or Start could check the state, miss the notice and sleep on.
      state_ = ok ? State::Running : State::Failed;
    }
    changed_.notify_all();
    // Serves the calls on this thread until the destructor quits the loop; the cleanup follows
    // after that.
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

  // Runs on the worker thread from inside the main loop; self is the pointer given at
  // registration. Each branch returns a value to the invocation, since a caller without an answer
  // would wait until its time runs out.
  static void OnCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                     GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self) {
    auto* service = static_cast<RecordingNotificationService*>(self);
    const std::string name = method;
    if (name == "Notify") {
      const gchar *app = nullptr, *icon = nullptr, *summary = nullptr, *body = nullptr;
      guint32 replaces = 0;
      // With "&s" the pointers lead into the parameters and are valid only during this call, which
      // is why the record below copies the texts.
      g_variant_get_child(parameters, 0, "&s", &app);
      g_variant_get_child(parameters, 1, "u", &replaces);
      g_variant_get_child(parameters, 2, "&s", &icon);
      g_variant_get_child(parameters, 3, "&s", &summary);
      g_variant_get_child(parameters, 4, "&s", &body);
      guint32 id = 0;
      {
        std::lock_guard lock(service->mutex_);
        service->received_.push_back({app, summary, body});
        // The count after adding serves as the identifier: the first notification gets 1, the
        // second 2.
        id = static_cast<guint32>(service->received_.size());
      }
      service->changed_.notify_all();
      // Answered after the record is made, so a sender that has its reply can rely on the
      // notification being in the list.
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", id));
    } else if (name == "GetCapabilities") {
      const gchar* caps[] = {"body", nullptr};
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(^as)", caps));
    } else if (name == "GetServerInformation") {
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(ssss)", "recorder", "test", "1", "1.2"));
    } else {
      // The null value is an empty reply, which fits CloseNotification with its lack of output
      // arguments.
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

// The shell's own lookup ends with 0 if the program is on the path.
bool HaveDbusDaemon() { return std::system("command -v dbus-daemon >/dev/null 2>&1") == 0; }

TEST(NotificationDisplayTest, ADueReminderReachesTheSessionNotificationService) {
  if (!HaveDbusDaemon()) GTEST_SKIP() << "no dbus-daemon on this machine";
  SessionBus bus;
  if (!bus.Start()) GTEST_SKIP() << "dbus-daemon did not start a session bus";
  RecordingNotificationService service;
  ASSERT_TRUE(service.Start(bus.address));
  // Set before the display is created, because the choice between service and log is made there by
  // this variable.
  BusAddress address(bus.address.c_str());

  Engine::Scene scene;
  SceneTest::Frames frames(scene);
  // Two seconds before the reminder is due. The clock moves only when the test advances it, so the
  // first 90 frames leave it at 20:59:58.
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
    // Now 21:00:01, one second past the delivery time.
    clock.Advance(std::chrono::seconds(3));
    frames.Run(90);
    ASSERT_EQ(notifications.Shown().size(), 1u);
    ASSERT_EQ(sends.held.size(), 1u) << "the frame only hands the send over";
    // Must be checked before the Load below, which brings the library into the process itself.
    EXPECT_FALSE(MapsLibrary(NOTIFY_LIBRARY_FILE)) << "opened before the first send";
    std::string missing;
    // Stands after the checks on frames and clock, so those still count on a machine without the
    // library.
    if (!NotifyLibrary::Load(*Engine::SystemLibraryLoader(), missing)) GTEST_SKIP() << missing;
    sends.RunOnWorker();
    // The send returns once the service has answered, so it has recorded the notification.
    auto received = service.WaitFor(1);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].appName, "Lumivar");
    EXPECT_EQ(received[0].summary, "Lumivar misses you");
    EXPECT_EQ(received[0].body, "Three flasks are waiting");

    // Due at exactly the time the clock shows, so it is shown without another advance.
    notifications.Schedule({.title = "Second",
                            .body = "Still waiting",
                            .deliveryTime = *DesktopNotifications::ParseLocal("2026-06-01T21:00:01")});
    frames.Run(90);
    // One and not two, because RunOnWorker emptied the list.
    ASSERT_EQ(sends.held.size(), 1u);
  }
  // A send still queued when the stand-in goes keeps the service's connection until it is done.
  sends.RunOnWorker();
  // The list still holds the first notification, so the second is awaited as a total of two.
  auto received = service.WaitFor(2);
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[1].summary, "Second");
}

#else

TEST(NotificationDisplayTest, ADueReminderReachesTheSessionNotificationService) {
  GTEST_SKIP() << "the test's notification service needs gio, which this build has not";
}

#endif

// Without a session bus the display is the log, and showing never fails.
TEST(NotificationDisplayTest, WithoutASessionBusTheLogShowsIt) {
  BusAddress address(nullptr);
  // This runner runs a send at once on the calling thread, so nothing is left waiting when the
  // test ends.
  auto display = CreateDesktopNotificationDisplay([](std::function<void()> send) { send(); });
  ASSERT_NE(display, nullptr);
  EXPECT_NE(dynamic_cast<LogNotificationDisplay*>(display.get()), nullptr);
  display->Show({.title = "T", .body = "B"});
}

// A stand-in for the notification library: the loader records every library and function asked
// for and can lose any of them; the functions record their calls and can fail as the service
// would. One at a time (the library's functions are plain functions).
struct FakeNotify {
  // Static, because the library's functions are plain pointers with no object to carry state. What
  // one test leaves here would reach the next, so the fixture's SetUp resets it.
  static inline std::vector<std::string> calls;
  static inline bool initSucceeds = true;
  static inline const char* showError = nullptr;  // set: the service refuses with this message
  static inline NotifyLibrary::Error error{1, 2, nullptr};
  // Its address is the handle New gives out. A function that gets another pointer records its call
  // with a question mark, and the comparison of the calls then fails.
  static inline int notification = 0;

  static int Init(const char* app) {
    calls.push_back(std::string("notify_init ") + app);
    return initSucceeds ? 1 : 0;
  }
  static void Uninit() { calls.push_back("notify_uninit"); }
  static void* New(const char* summary, const char* body, const char* icon) {
    calls.push_back(std::string("notify_notification_new ") + summary + " | " + body + " | " + icon);
    return &notification;
  }
  // On refusal it fills in the error and returns 0, as the real function does. The caller then has
  // to free that error, which ErrorFree records.
  static int Show(void* shown, NotifyLibrary::Error** out) {
    calls.push_back(shown == &notification ? "notify_notification_show" : "notify_notification_show ?");
    if (!showError) return 1;
    error.message = const_cast<char*>(showError);
    *out = &error;
    return 0;
  }
  static void Unref(void* object) { calls.push_back(object == &notification ? "g_object_unref" : "g_object_unref ?"); }
  static void ErrorFree(NotifyLibrary::Error* e) { calls.push_back(e == &error ? "g_error_free" : "g_error_free ?"); }
};

class FakeLoader final : public Engine::LibraryLoader {
 public:
  explicit FakeLoader(std::set<std::string> missing) : missing_(std::move(missing)) {}

  // Every library that is not missing gets the same handle; Symbol uses it to tell that a library
  // was opened first.
  void* Open(const std::string& fileName, std::string& error) override {
    asked.push_back(fileName);
    if (missing_.count(fileName)) {
      error = fileName + ": cannot open shared object file: No such file or directory";
      return nullptr;
    }
    return &opened_;
  }
  void* Symbol(void* library, const std::string& name, std::string& error) override {
    // Noted before the lookup can fail, so the name that is missing is the last one in the list,
    // as AskedUpTo expects.
    asked.push_back(name);
    const auto found = FUNCTIONS.find(name);
    if (library != &opened_ || missing_.count(name) || found == FUNCTIONS.end()) {
      error = "undefined symbol: " + name;
      return nullptr;
    }
    return found->second;
  }

  std::vector<std::string> asked;

 private:
  static inline const std::map<std::string, void*> FUNCTIONS = {
      {"notify_init", reinterpret_cast<void*>(&FakeNotify::Init)},
      {"notify_uninit", reinterpret_cast<void*>(&FakeNotify::Uninit)},
      {"notify_notification_new", reinterpret_cast<void*>(&FakeNotify::New)},
      {"notify_notification_show", reinterpret_cast<void*>(&FakeNotify::Show)},
      {"g_object_unref", reinterpret_cast<void*>(&FakeNotify::Unref)},
      {"g_error_free", reinterpret_cast<void*>(&FakeNotify::ErrorFree)},
  };
  std::set<std::string> missing_;
  int opened_ = 0;
};

// The order counts, as the tests compare whole lists: each library comes right before its own
// functions, and the notification library last.
const std::vector<std::string> EVERYTHING_ASKED = {
    GLIB_LIBRARY_FILE, "g_error_free",  GOBJECT_LIBRARY_FILE,      "g_object_unref",          NOTIFY_LIBRARY_FILE,
    "notify_init",     "notify_uninit", "notify_notification_new", "notify_notification_show"};

// What is asked for when the search stops at the first miss, that one included. For
// "g_object_unref" these are four names: the GLib file, g_error_free, the GObject file and
// g_object_unref.
std::vector<std::string> AskedUpTo(const std::string& last) {
  std::vector<std::string> asked;
  for (const auto& name : EVERYTHING_ASKED) {
    asked.push_back(name);
    if (name == last) break;
  }
  return asked;
}

std::size_t CountLines(const TestSupport::LogCapture& log, const std::string& text) {
  std::size_t count = 0;
  // Adds one for each line that has the text, however often it appears there.
  for (const auto& line : log.Lines()) count += line.find(text) != std::string::npos;
  return count;
}

struct FakeDisplayFixture : ::testing::Test {
  void SetUp() override {
    FakeNotify::calls.clear();
    FakeNotify::initSucceeds = true;
    FakeNotify::showError = nullptr;
  }
  // A path where no bus listens. It is enough to have the library chosen over the log, and the
  // fake functions don't connect to anything.
  BusAddress address{"unix:path=/nonexistent/bus"};
  TestSupport::LogCapture log;
  HeldSends sends;
};

using NotificationLibraryTest = FakeDisplayFixture;

// Nothing is opened when the display is made or a notification handed over: only the send does,
// once; the service's connection closes after the last send.
TEST_F(NotificationLibraryTest, OpenedByTheFirstSendOnlyAndClosedAfterTheLast) {
  // Shared, so the test can still read what was asked for after the display is gone.
  auto loader = std::make_shared<FakeLoader>(std::set<std::string>{});
  {
    auto display = CreateDesktopNotificationDisplay(sends.Runner(), loader);
    display->Show({.title = "First", .body = "One"});
    EXPECT_TRUE(loader->asked.empty()) << "opened before the send ran";
    sends.RunOnWorker();
    EXPECT_EQ(loader->asked, EVERYTHING_ASKED);
    // Still held when the display goes at the end of this block, so the send itself must keep the
    // library usable until it has run.
    display->Show({.title = "Second", .body = "Two"});
  }
  sends.RunOnWorker();
  EXPECT_EQ(loader->asked, EVERYTHING_ASKED) << "opened again";
  const std::vector<std::string> calls = {"notify_init Lumivar",
                                          "notify_notification_new First | One | dialog-information",
                                          "notify_notification_show",
                                          "g_object_unref",
                                          "notify_notification_new Second | Two | dialog-information",
                                          "notify_notification_show",
                                          "g_object_unref",
                                          "notify_uninit"};
  // Compares order as well as content: each notification is released after it is shown, one start
  // serves both, and the end comes after the second release.
  EXPECT_EQ(FakeNotify::calls, calls);
  EXPECT_EQ(CountLines(log, "Notification: "), 0u) << "the service showed them";
}

struct MissingCase {
  const char* name;
  const char* missing;  // a library file or a function
};

// Found by GoogleTest when it prints the parameter; otherwise it would show the raw bytes of the
// two pointers.
void PrintTo(const MissingCase& c, std::ostream* out) { *out << c.missing; }

class NotificationLibraryMissingTest : public FakeDisplayFixture, public ::testing::WithParamInterface<MissingCase> {};

// A missing library or function: every notification goes to the log, the reason is logged once,
// nothing of the library is called and nothing more is asked for.
TEST_P(NotificationLibraryMissingTest, TheLogShowsEveryNotificationAndSaysWhyOnce) {
  const std::string missing = GetParam().missing;
  auto loader = std::make_shared<FakeLoader>(std::set<std::string>{missing});
  {
    auto display = CreateDesktopNotificationDisplay(sends.Runner(), loader);
    display->Show({.title = "Lumivar misses you", .body = "Three flasks are waiting"});
    display->Show({.title = "Second", .body = "Still waiting"});
    display->Show({.title = "Third", .body = "Still waiting"});
    // Three sends in one go, so the single warning below shows that the failed search is
    // remembered between them.
    sends.RunOnWorker();
  }
  EXPECT_EQ(loader->asked, AskedUpTo(missing));
  EXPECT_TRUE(FakeNotify::calls.empty()) << "a function of a half-found library was called";
  EXPECT_EQ(CountLines(log, "Notification service unavailable"), 1u);
  EXPECT_EQ(CountLines(log, missing), 1u) << "the warning names what is missing";
  EXPECT_TRUE(log.Contains("Notification: Lumivar misses you | Three flasks are waiting"));
  // The colon keeps the warning out of this count, since "Notification service" doesn't match.
  EXPECT_EQ(CountLines(log, "Notification: "), 3u);
}

// The last argument takes the test names from the cases, because GoogleTest allows only letters,
// digits and underscores there and a library file name has dots.
INSTANTIATE_TEST_SUITE_P(Each, NotificationLibraryMissingTest,
                         ::testing::Values(MissingCase{"NotifyLibrary", NOTIFY_LIBRARY_FILE},
                                           MissingCase{"Glib", GLIB_LIBRARY_FILE},
                                           MissingCase{"Gobject", GOBJECT_LIBRARY_FILE},
                                           MissingCase{"ShowFunction", "notify_notification_show"},
                                           MissingCase{"UnrefFunction", "g_object_unref"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The library is there but the service is not: it does not start (said once), or it refuses a
// notification (said each time, with its reason); the log shows each one and nothing leaks.
TEST_F(NotificationLibraryTest, AServiceThatDoesNotStartOrRefusesLeavesItToTheLog) {
  auto loader = std::make_shared<FakeLoader>(std::set<std::string>{});
  FakeNotify::initSucceeds = false;
  {
    auto display = CreateDesktopNotificationDisplay(sends.Runner(), loader);
    display->Show({.title = "A", .body = "1"});
    display->Show({.title = "B", .body = "2"});
    sends.RunOnWorker();
  }
  // Two sends but one attempt to start, and no notify_uninit, since there is nothing to close.
  EXPECT_EQ(FakeNotify::calls, std::vector<std::string>{"notify_init Lumivar"}) << "retried, or closed unopened";
  EXPECT_EQ(CountLines(log, "Notification service did not start"), 1u);
  EXPECT_EQ(CountLines(log, "Notification: "), 2u);

  // The second half needs a clean record and a new display, as the first one had already settled
  // that the service doesn't start.
  FakeNotify::calls.clear();
  FakeNotify::initSucceeds = true;
  FakeNotify::showError = "The name org.freedesktop.Notifications was not provided by any .service files";
  {
    auto display = CreateDesktopNotificationDisplay(sends.Runner(), loader);
    display->Show({.title = "C", .body = "3"});
    sends.RunOnWorker();
  }
  // The refusal's error is freed and the notification released as well, and the service, which did
  // start this time, is closed at the end.
  const std::vector<std::string> calls = {
      "notify_init Lumivar",      "notify_notification_new C | 3 | dialog-information",
      "notify_notification_show", "g_error_free",
      "g_object_unref",           "notify_uninit"};
  EXPECT_EQ(FakeNotify::calls, calls);
  EXPECT_TRUE(log.Contains("Notification service: The name org.freedesktop.Notifications was not provided"));
  EXPECT_TRUE(log.Contains("Notification: C | 3"));
}

}  // namespace
