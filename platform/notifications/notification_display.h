// NotificationDisplay: where the desktop notifications stand-in shows a notification that fell
// due. LogNotificationDisplay writes it to the log; the desktop display sends it to the
// freedesktop notification service over D-Bus (through a runner of blocking calls, so a slow
// service never holds a frame up) and falls back to the log when the service refuses or is
// missing. The notification library (and glib under it) is opened with the first notification
// shown, not at start; without it, or without one of its functions, the log shows them.
#pragma once

#include <functional>
#include <memory>

#include "engine/core/shared_library.h"
#include "platform/notifications/local_notifications.h"

namespace Lumivar {

class NotificationDisplay {
 public:
  virtual ~NotificationDisplay() = default;
  virtual void Show(const LocalNotification& notification) = 0;
};

class LogNotificationDisplay final : public NotificationDisplay {
 public:
  void Show(const LocalNotification& notification) override;
};

// Takes a blocking call off the main thread and returns at once; the calls run one at a time,
// in the order given (the game hands in a serial queue on the worker pool).
using BlockingRunner = std::function<void(std::function<void()>)>;

// The desktop's notification service when a session bus is there (DBUS_SESSION_BUS_ADDRESS)
// and a runner is given; otherwise the log. Each send runs on the runner; the library is
// opened (through `libraries`) and the service's connection made with the first send, and the
// connection closes after the last one still queued when the display goes.
std::unique_ptr<NotificationDisplay> CreateDesktopNotificationDisplay(
    BlockingRunner run, std::shared_ptr<Engine::LibraryLoader> libraries = Engine::SystemLibraryLoader());

}  // namespace Lumivar
