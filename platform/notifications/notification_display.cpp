#include "platform/notifications/notification_display.h"

#include <cstdlib>
#include <utility>

#include "engine/core/log.h"

#if LUMIVAR_HAVE_LIBNOTIFY
#include <libnotify/notify.h>
#endif

namespace Lumivar {

void LogNotificationDisplay::Show(const LocalNotification& notification) {
  Engine::Log::Info("Notification: {} | {}", notification.title, notification.body);
}

#if LUMIVAR_HAVE_LIBNOTIFY
namespace {

// The library's connection to the service. Used only from the runner's serial queue; the last
// holder (the display, or the send queued last) closes it.
class NotifySession {
 public:
  NotifySession() = default;
  NotifySession(const NotifySession&) = delete;
  NotifySession& operator=(const NotifySession&) = delete;
  ~NotifySession() {
    if (ready_) notify_uninit();
  }

  void Show(const LocalNotification& n) {
    if (!opened_) {
      opened_ = true;
      ready_ = notify_init("Lumivar");
    }
    if (!ready_ || !Send(n)) fallback_.Show(n);
  }

 private:
  static bool Send(const LocalNotification& n) {
    NotifyNotification* shown = notify_notification_new(n.title.c_str(), n.body.c_str(), "dialog-information");
    GError* error = nullptr;
    const bool ok = notify_notification_show(shown, &error);
    if (error) {
      Engine::Log::Warning("Notification service: {}", error->message);
      g_error_free(error);
    }
    g_object_unref(G_OBJECT(shown));
    return ok;
  }

  bool opened_ = false;
  bool ready_ = false;
  LogNotificationDisplay fallback_;
};

// Hands each notification to the runner; the frame that asked goes on at once.
class FreedesktopNotificationDisplay final : public NotificationDisplay {
 public:
  explicit FreedesktopNotificationDisplay(BlockingRunner run) : run_(std::move(run)) {}

  void Show(const LocalNotification& notification) override {
    run_([session = session_, notification] { session->Show(notification); });
  }

 private:
  BlockingRunner run_;
  std::shared_ptr<NotifySession> session_ = std::make_shared<NotifySession>();
};

}  // namespace
#endif

std::unique_ptr<NotificationDisplay> CreateDesktopNotificationDisplay(BlockingRunner run) {
#if LUMIVAR_HAVE_LIBNOTIFY
  const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (bus && *bus && run) return std::make_unique<FreedesktopNotificationDisplay>(std::move(run));
#else
  (void)run;
#endif
  return std::make_unique<LogNotificationDisplay>();
}

}  // namespace Lumivar
