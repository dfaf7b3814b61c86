// DesktopNotifications: the desktop stand-in of the local notifications service. It keeps the
// scheduled set in notifications.json in the data folder (so it survives the game going away,
// as the device's service does) and, while the game runs, shows each one that falls due through
// a NotificationDisplay: the desktop's notification service where one is present, else the log.
//
// Contract:
// - The file is replaced atomically on every change. A damaged file is moved aside as
//   "notifications.json.damaged" with a logged warning and the set starts empty; entries that
//   are not notifications are skipped with a warning.
// - Due times are checked every `checkSeconds` of the frame loop's clock (Engine::TimerQueue)
//   against the injected wall clock's local time. Ones already past when the game starts were
//   due while it was not running: they are dropped with a log line, not shown late.
// - The launch notification is what the command line says opened the game.
// - It learns whether the game is in the foreground from DesktopNotificationsAppState, a
//   component of the scene (the device's service knows it from the system). The game starts in
//   the foreground. Told not to show in the foreground, a due one is dropped with a log line
//   and recorded in Dropped().
// - Every call is recorded (channels, scheduled set, shown, cancellations) for tests and the
//   automation mode.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/clock.h"
#include "engine/scene/component.h"
#include "engine/scene/timer_queue.h"
#include "platform/notifications/local_notifications.h"
#include "platform/notifications/notification_display.h"

namespace Lumivar {

struct DesktopNotificationsOptions {
  double checkSeconds = 1.0;
  std::optional<LocalNotification> launchNotification;
};

class DesktopNotifications final : public ILocalNotifications {
 public:
  static constexpr const char* FILE_NAME = "notifications.json";

  // An empty folder keeps the set in memory only.
  DesktopNotifications(const std::filesystem::path& dataFolder, const Engine::IWallClock& clock,
                       Engine::TimerQueue& timers, std::unique_ptr<NotificationDisplay> display,
                       DesktopNotificationsOptions options = {});

  void Initialize(const std::vector<NotificationChannel>& channels) override;
  std::optional<LocalNotification> GetLaunchNotification() override;
  std::unique_ptr<LocalNotification> CreateNotification() override;
  void Schedule(const LocalNotification& notification) override;
  void CancelAllScheduled() override;
  void SetShownInForeground(bool shown) override { shownInForeground_ = shown; }

  // The application went to the background (false) or came back (true).
  void SetInForeground(bool inForeground) { inForeground_ = inForeground; }
  bool InForeground() const { return inForeground_; }

  const std::vector<LocalNotification>& Scheduled() const { return scheduled_; }
  const std::vector<LocalNotification>& Shown() const { return shown_; }
  // Due while the game was in the foreground and not shown.
  const std::vector<LocalNotification>& Dropped() const { return dropped_; }
  const std::vector<NotificationChannel>& Channels() const { return channels_; }
  int CancelCount() const { return cancelCount_; }
  // Shows what is due now (also run by the periodic check).
  void CheckDue();

  static nlohmann::ordered_json ToJson(const LocalNotification& notification);
  static std::optional<LocalNotification> FromJson(const nlohmann::json& json);
  static std::string FormatLocal(Engine::Calendar::WallTime time);
  static std::optional<Engine::Calendar::WallTime> ParseLocal(const std::string& text);

 private:
  void Load();
  void Save();
  void Arm();
  Engine::Calendar::WallTime LocalNow() const;

  std::filesystem::path file_;
  const Engine::IWallClock& clock_;
  Engine::TimerQueue& timers_;
  std::unique_ptr<NotificationDisplay> display_;
  DesktopNotificationsOptions options_;
  Engine::TimerHandle check_;
  bool initialized_ = false;
  std::vector<NotificationChannel> channels_;
  std::vector<LocalNotification> scheduled_;
  std::vector<LocalNotification> shown_;
  std::vector<LocalNotification> dropped_;
  int cancelCount_ = 0;
  bool shownInForeground_ = true;
  bool inForeground_ = true;
};

// Tells the desktop notifications when the application goes to the background and back.
class DesktopNotificationsAppState final : public Engine::Component {
 public:
  explicit DesktopNotificationsAppState(DesktopNotifications& notifications) : notifications(notifications) {}
  void OnApplicationPause(bool paused) override { notifications.SetInForeground(!paused); }
  std::string TypeName() const override { return "DesktopNotificationsAppState"; }

 private:
  DesktopNotifications& notifications;
};

}  // namespace Lumivar
