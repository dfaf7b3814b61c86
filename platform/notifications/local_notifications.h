// ILocalNotifications: the device's local notifications service. The game registers its
// channels once, then schedules notifications for a local wall-clock time and cancels them all;
// the service tells which notification, if any, opened the application.
//
// Contract:
// - Initialize comes first; the other calls before it are the caller's fault (the service
//   ignores them).
// - CreateNotification may give nothing (the service cannot make one now).
// - Delivery times are local wall-clock values; the service decides what a time in the past
//   means (the desktop stand-in shows it at its next check).
// - One that falls due while the application is in the foreground is shown unless the game
//   said otherwise (SetShownInForeground(false)); then it is dropped, not kept for later.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/calendar.h"

namespace Lumivar {

enum class NotificationImportance { Low = 2, Default = 3, High = 4 };
enum class LockScreenVisibility { Secret = -1, Private = 0, Public = 1 };

struct NotificationChannel {
  std::string id;
  std::string name;
  std::string description;
  NotificationImportance importance = NotificationImportance::Default;
  bool defaultStyle = true;  // the default sound
  bool showBadge = true;
  bool enableLights = true;
  bool enableVibration = true;
  LockScreenVisibility lockScreenVisibility = LockScreenVisibility::Public;
  std::vector<long> vibrationPattern;  // empty: the device's own
};

struct LocalNotification {
  // Every member has its initializer, so a notification can name only what it sets.
  std::string title{};
  std::string body{};
  Engine::Calendar::WallTime deliveryTime{};  // local wall clock
  std::string smallIcon{};
  std::string largeIcon{};
  std::string group{};
  bool operator==(const LocalNotification&) const = default;
};

class ILocalNotifications {
 public:
  virtual ~ILocalNotifications() = default;
  virtual void Initialize(const std::vector<NotificationChannel>& channels) = 0;
  // The notification the player tapped to open the application; none when opened otherwise.
  virtual std::optional<LocalNotification> GetLaunchNotification() = 0;
  virtual std::unique_ptr<LocalNotification> CreateNotification() = 0;
  virtual void Schedule(const LocalNotification& notification) = 0;
  virtual void CancelAllScheduled() = 0;
  // Whether one that falls due while the application is in the foreground is shown (the
  // device's default) or dropped unseen. The service knows which state the application is in.
  virtual void SetShownInForeground(bool shown) = 0;
};

}  // namespace Lumivar
