// NotificationDisplay: where the desktop notifications stand-in shows a notification that fell
// due. LogNotificationDisplay writes it to the log; the desktop display sends it to the
// freedesktop notification service over D-Bus (from a thread of its own, so a slow service
// never holds a frame up) and falls back to the log when the service refuses or is missing.
#pragma once

#include <memory>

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

// The desktop's notification service when this build has it and a session bus is there
// (DBUS_SESSION_BUS_ADDRESS); otherwise the log.
std::unique_ptr<NotificationDisplay> CreateDesktopNotificationDisplay();

}  // namespace Lumivar
