// NotificationManager: schedules the game's reminders through the local notifications service.
// While the game is in the background one reminder for the standard game and, once the Kitty
// quest has been set up, one for the Kitty quest are scheduled; coming back cancels them.
// Titles, texts and times come from Config and KittyConfig (remotely fed); a configuration
// update reschedules at once.
//
// Contract:
// - Initialize starts the start-up routine: one frame later the channel is registered,
//   IsPushClicked (the game was opened from a notification) is fixed for the run, IsInitialized
//   becomes true and OnInitialized fires.
// - A reminder is due at today's local midnight plus the day interval plus the addition hours
//   (tomorrow 21:00 and 18:00 with the defaults), and is not repeated.
// - A configured title or body that is empty or the placeholder ("Title", "Body") gives way to
//   the game's own text in the current language: a reminder never reads empty or "Title".
// - Nothing is scheduled before initialisation ("Initialize before" in the error log).
// - A reminder that falls due while the game is in the foreground (one a configuration update
//   scheduled) is not shown: the service is told so when it is initialised.
#pragma once

#include <string>

#include "common/event.h"
#include "engine/core/clock.h"
#include "engine/core/preferences.h"
#include "engine/scene/component.h"
#include "engine/scene/routine.h"
#include "platform/notifications/local_notifications.h"

namespace Lumivar {

class KittyQuestController;

class NotificationManager : public Engine::Component {
 public:
  static constexpr const char* channelId1 = "lumivar_notify_channel1";
  static constexpr const char* smallIcon = "small_icon_1";
  static constexpr const char* largeIcon = "large_icon_1";
  static constexpr const char* kittySmallIcon = "kitty_small_icon_1";
  static constexpr const char* kittyLargeIcon = "kitty_large_icon_1";

  NotificationManager(ILocalNotifications& manager, const Engine::IWallClock& clock, Engine::IPreferences& preferences);

  void Initialize(KittyQuestController* kittyQuestController);
  void UpdateNotifications();
  void TestPush();

  bool IsInitialized() const { return isInitialized; }
  bool IsPushClicked() const { return isPushClicked; }
  static inline Common::Event<> OnInitialized;

  // The reminder time for a day interval and hours, from today's local midnight.
  Engine::Calendar::WallTime ReminderTime(std::int64_t dayInterval, std::int64_t additionHours) const;
  static NotificationChannel Channel1();

  struct ReminderTexts {
    std::string title, body;
  };
  // What the reminders read now: the configured texts, or the game's own.
  static ReminderTexts StandartTexts();
  static ReminderTexts KittyTexts();

  void OnApplicationPause(bool paused) override;
  std::string TypeName() const override { return "NotificationManager"; }

 private:
  Engine::Routine CoInitialize();
  void Push(const std::string& title, const std::string& body, Engine::Calendar::WallTime time,
            const std::string& small, const std::string& large);

  ILocalNotifications& manager;
  const Engine::IWallClock& clock;
  Engine::IPreferences& preferences;
  KittyQuestController* kittyQuestController = nullptr;
  NotificationChannel channel1;
  bool isInitialized = false;
  bool isPushClicked = false;
  Common::Subscription configSubscription;
};

}  // namespace Lumivar
