/*
 * Shows notifications in the log or through libnotify, whose functions are looked up at run time.
 * The desktop display wraps each notification in a task for the runner. The task calls the shared
 * session, which loads and starts the library on first use, sends the notification, and turns to
 * the log when any of that fails. The session's flags have no lock, so its tasks must run one at a
 * time.
 */
#include "platform/notifications/notification_display.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/log.h"
#include "platform/notifications/notify_library.h"

namespace Lumivar {

// Each function is bound right after the library that holds it is opened, so keep a new Bind under
// its own Open.
std::optional<NotifyLibrary> NotifyLibrary::Load(Engine::LibraryLoader& loader, std::string& error) {
  NotifyLibrary library;
  Engine::LibraryBinder binder(loader);
  binder.Open(GLIB_LIBRARY_FILE);
  binder.Bind(library.errorFree, "g_error_free");
  binder.Open(GOBJECT_LIBRARY_FILE);
  binder.Bind(library.objectUnref, "g_object_unref");
  binder.Open(NOTIFY_LIBRARY_FILE);
  binder.Bind(library.init, "notify_init");
  binder.Bind(library.uninit, "notify_uninit");
  binder.Bind(library.notificationNew, "notify_notification_new");
  binder.Bind(library.notificationShow, "notify_notification_show");
  // The result is all or nothing: a partly filled table stays here, which is why the session calls
  // through the pointers without testing each one.
  if (binder.Ok()) return library;
  error = binder.Error();
  return std::nullopt;
}

void LogNotificationDisplay::Show(const LocalNotification& notification) {
  Engine::Log::Info("Notification: {} | {}", notification.title, notification.body);
}

namespace {

// The library's connection to the service. Used only from the runner's serial queue; the last
// holder (the display, or the send queued last) closes it.
class NotifySession {
 public:
  explicit NotifySession(std::shared_ptr<Engine::LibraryLoader> loader) : loader_(std::move(loader)) {}
  NotifySession(const NotifySession&) = delete;
  NotifySession& operator=(const NotifySession&) = delete;
  // ready_ becomes true only after a successful init, which needs a loaded table, so library_
  // holds a value here and uninit has an init to match.
  ~NotifySession() {
    if (ready_) library_->uninit();
  }

  void Show(const LocalNotification& n) {
    if (!opened_) Open();
    if (!ready_ || !Send(n)) fallback_.Show(n);
  }

 private:
  // Once: a library or service that is missing stays missing for the run, and says so once.
  void Open() {
    // Set before the attempt, so the early return below also counts as the one try.
    opened_ = true;
    std::string error;
    library_ = NotifyLibrary::Load(*loader_, error);
    if (!library_) {
      Engine::Log::Warning("Notification service unavailable ({}): notifications go to the log", error);
      return;
    }
    ready_ = library_->init("Lumivar") != 0;
    if (!ready_) Engine::Log::Warning("Notification service did not start: notifications go to the log");
  }

  bool Send(const LocalNotification& n) {
    // The icon is a fixed name from the desktop's icon theme; the notification's own smallIcon and
    // largeIcon are not used.
    void* shown = library_->notificationNew(n.title.c_str(), n.body.c_str(), "dialog-information");
    if (!shown) return false;
    // glib expects the error pointer to start as null. When the call fills it in, the record
    // belongs to this method, which frees it after logging the message.
    NotifyLibrary::Error* error = nullptr;
    const bool ok = library_->notificationShow(shown, &error) != 0;
    if (error) {
      Engine::Log::Warning("Notification service: {}", error->message ? error->message : "no reason given");
      library_->errorFree(error);
    }
    // Gives back the reference from notificationNew, whether or not the notification was shown.
    library_->objectUnref(shown);
    return ok;
  }

  std::shared_ptr<Engine::LibraryLoader> loader_;
  std::optional<NotifyLibrary> library_;
  bool opened_ = false;
  bool ready_ = false;
  LogNotificationDisplay fallback_;
};

// Hands each notification to the runner; the frame that asked goes on at once.
class FreedesktopNotificationDisplay final : public NotificationDisplay {
 public:
  FreedesktopNotificationDisplay(BlockingRunner run, std::shared_ptr<Engine::LibraryLoader> loader)
      : run_(std::move(run)), session_(std::make_shared<NotifySession>(std::move(loader))) {}

  void Show(const LocalNotification& notification) override {
    // The task holds the session by shared pointer and the notification by value, because it may
    // run after the display and the caller's object are gone.
    run_([session = session_, notification] { session->Show(notification); });
  }

 private:
  BlockingRunner run_;
  std::shared_ptr<NotifySession> session_;
};

}  // namespace

std::unique_ptr<NotificationDisplay> CreateDesktopNotificationDisplay(
    BlockingRunner run, std::shared_ptr<Engine::LibraryLoader> libraries) {
  const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  // An empty address counts as no bus, like an unset one. An empty runner must not get through
  // either, since calling an empty std::function throws.
  if (bus && *bus && run && libraries) {
    return std::make_unique<FreedesktopNotificationDisplay>(std::move(run), std::move(libraries));
  }
  return std::make_unique<LogNotificationDisplay>();
}

}  // namespace Lumivar
