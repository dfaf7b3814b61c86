#include "platform/notifications/notification_display.h"

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>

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

// Sends each notification from its own thread; the frame that asked goes on at once.
class FreedesktopNotificationDisplay final : public NotificationDisplay {
 public:
  FreedesktopNotificationDisplay() : worker_([this] { Run(); }) {}
  ~FreedesktopNotificationDisplay() override {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    worker_.join();
  }

  void Show(const LocalNotification& notification) override {
    {
      std::lock_guard lock(mutex_);
      queue_.push_back(notification);
    }
    changed_.notify_all();
  }

 private:
  void Run() {
    const bool ready = notify_init("Lumivar");
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) break;
      LocalNotification n = std::move(queue_.front());
      queue_.pop_front();
      lock.unlock();
      if (!ready || !Send(n)) fallback_.Show(n);
      lock.lock();
    }
    if (ready) notify_uninit();
  }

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

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<LocalNotification> queue_;
  bool stopping_ = false;
  LogNotificationDisplay fallback_;
  std::thread worker_;
};

}  // namespace
#endif

std::unique_ptr<NotificationDisplay> CreateDesktopNotificationDisplay() {
#if LUMIVAR_HAVE_LIBNOTIFY
  const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (bus && *bus) return std::make_unique<FreedesktopNotificationDisplay>();
#endif
  return std::make_unique<LogNotificationDisplay>();
}

}  // namespace Lumivar
