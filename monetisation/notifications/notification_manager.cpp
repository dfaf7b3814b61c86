/*
 * Replaces the whole set of scheduled reminders whenever it may have changed: going to the
 * background and each configuration update both cancel everything and schedule again, while coming
 * back to the foreground just cancels. Initialize has to run first, because the flag its routine
 * sets gates both Push and the pause handler. Texts and times are worked out at the moment of
 * scheduling, so a reminder carries the language, configuration and date of that moment.
 */
#include "monetisation/notifications/notification_manager.h"

#include <chrono>

#include "flow/config/config.h"
#include "flow/config/kitty_config.h"
#include "flow/devlog/dev_log.h"
#include "localization/localization_manager.h"
#include "localization/text_keys.h"

namespace Lumivar {

namespace Calendar = Engine::Calendar;

namespace {

// A configuration nobody wrote reminder texts for carries these (or nothing).
constexpr const char* PLACEHOLDER_TITLE = "Title";
constexpr const char* PLACEHOLDER_BODY = "Body";

// Cuts blanks and line ends from both sides, so a configured " Title\n" becomes "Title" and is
// still recognised as the placeholder. A text of blanks alone has no first character to cut from
// and comes back empty.
std::string Trimmed(const std::string& text) {
  constexpr const char* BLANKS = " \t\r\n";
  const std::size_t first = text.find_first_not_of(BLANKS);
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(BLANKS) - first + 1);
}

// The configured text when it is a real one; else the game's own in the player's language;
// else (no translations loaded) the English words, so a reminder never reads empty.
std::string ReminderText(const std::string& configured, const char* placeholder, const char* key, const char* english) {
  std::string text = Trimmed(configured);
  // Compared after trimming and with exact case: "Title" gives way to the game's text, "title"
  // counts as a real one.
  if (!text.empty() && text != placeholder) return text;
  // Translations are asked for once the localization manager is ready; before that, or when the
  // translation is blank, the English words step in.
  text = LocalizationManager::IsInited() ? Trimmed(LocalizationManager::GetTranslate(key)) : std::string();
  return text.empty() ? english : text;
}

}  // namespace

NotificationManager::ReminderTexts NotificationManager::StandartTexts() {
  return {ReminderText(Config::NotificationsTitle, PLACEHOLDER_TITLE, TextKeys::NOTIFICATION_TITLE, "Lumivar"),
          ReminderText(Config::NotificationsBody, PLACEHOLDER_BODY, TextKeys::NOTIFICATION_BODY,
                       "Your flasks are waiting! Come back and sort a new level.")};
}

NotificationManager::ReminderTexts NotificationManager::KittyTexts() {
  return {ReminderText(KittyConfig::NotificationsTitle, PLACEHOLDER_TITLE, TextKeys::KITTY_NOTIFICATION_TITLE,
                       "The kitty is hungry!"),
          ReminderText(KittyConfig::NotificationsBody, PLACEHOLDER_BODY, TextKeys::KITTY_NOTIFICATION_BODY,
                       "Play today's levels and fill her milk bottle!")};
}

NotificationManager::NotificationManager(ILocalNotifications& manager, const Engine::IWallClock& clock,
                                         Engine::IPreferences& preferences)
    : manager(manager), clock(clock), preferences(preferences) {}

// The id registered here is the one Push writes into each notification's group, so the two must
// stay the same.
NotificationChannel NotificationManager::Channel1() {
  NotificationChannel channel;
  channel.id = channelId1;
  channel.name = "Game Channel";
  channel.description = "Generic notifications";
  channel.importance = NotificationImportance::Default;
  channel.defaultStyle = true;
  channel.showBadge = true;
  channel.enableLights = true;
  channel.enableVibration = true;
  channel.lockScreenVisibility = LockScreenVisibility::Public;
  return channel;
}

// Returns before the manager is usable: the work happens in the routine, and until it has finished
// Push refuses and pauses are ignored.
void NotificationManager::Initialize(KittyQuestController* kitty) {
  kittyQuestController = kitty;
  StartRoutine(CoInitialize());
}

Engine::Routine NotificationManager::CoInitialize() {
  co_await Engine::WaitFrame{};
  channel1 = Channel1();
  manager.Initialize({channel1});
  // A configuration update schedules the reminders while the game is open; one that falls due
  // then would remind a player who is playing.
  manager.SetShownInForeground(false);
  // Read before OnInitialized is raised, so a listener can already ask IsPushClicked.
  isPushClicked = manager.GetLaunchNotification().has_value();
  // Set before the event, so a listener that calls UpdateNotifications gets past the check in
  // Push.
  isInitialized = true;
  OnInitialized.Raise();
  // Attached last: a configuration update cannot reach UpdateNotifications through this
  // subscription while Push would still refuse.
  configSubscription = Config::OnUpdated.Attach([this] { UpdateNotifications(); });
}

// Counts from the start of the local day, not from the present hour: with an interval of 1 and 21
// hours, a call at 15:30 on the 4th gives 21:00 on the 5th. Hours above 23 run on into the
// following day.
Calendar::WallTime NotificationManager::ReminderTime(std::int64_t dayInterval, std::int64_t additionHours) const {
  const Calendar::WallTime today = Calendar::StartOfDay(Calendar::ToWallTime(clock.LocalNow()));
  return today + std::chrono::hours(24 * dayInterval) + std::chrono::hours(additionHours);
}

// Cancelling comes first, and also when both kinds are switched off, so repeated calls replace the
// reminders instead of piling them up, and a reminder switched off by configuration disappears.
void NotificationManager::UpdateNotifications() {
  manager.CancelAllScheduled();
  if (Config::IsNotificationsEnabled) {
    const ReminderTexts texts = StandartTexts();
    Push(texts.title, texts.body, ReminderTime(Config::NotificationsDayInterval, Config::NotificationsAdditionHours),
         smallIcon, largeIcon);
  }
  // The stored key is the sign that the Kitty quest has been set up; without it that reminder is
  // left out even when the configuration enables it.
  if (KittyConfig::IsNotificationsEnabled && preferences.HasKey(KittyConstants::INITIALIZED_KEY)) {
    const ReminderTexts texts = KittyTexts();
    Push(texts.title, texts.body,
         ReminderTime(KittyConfig::NotificationsDayInterval, KittyConfig::NotificationsAdditionHours), kittySmallIcon,
         kittyLargeIcon);
  }
}

// Sends one notification with each icon set through the same path as the real reminders, five
// seconds apart so that they arrive separately.
void NotificationManager::TestPush() {
  const Calendar::WallTime now = Calendar::ToWallTime(clock.LocalNow());
  Push("TEST", "Test notification", now + std::chrono::seconds(25), smallIcon, largeIcon);
  Push("TEST KITTY", "Test Kitty notification", now + std::chrono::seconds(30), kittySmallIcon, kittyLargeIcon);
}

void NotificationManager::Push(const std::string& title, const std::string& body, Calendar::WallTime time,
                               const std::string& small, const std::string& large) {
  if (!isInitialized) {
    DevLog::LogError(DebugLogType::Game, "Initialize before");
    return;
  }
  // The service may give no notification; that one is then dropped with a warning and the caller
  // carries on.
  std::unique_ptr<LocalNotification> notification = manager.CreateNotification();
  if (!notification) {
    DevLog::LogWarning(DebugLogType::Game, "Notification is null");
    return;
  }
  notification->title = title;
  notification->body = body;
  notification->deliveryTime = time;
  // An empty icon name leaves whatever the service put into the new notification.
  if (!large.empty()) notification->largeIcon = large;
  if (!small.empty()) notification->smallIcon = small;
  notification->group = channelId1;
  manager.Schedule(*notification);
}

void NotificationManager::OnApplicationPause(bool paused) {
  // A pause during the start-up frame has nothing to cancel or schedule yet.
  if (!isInitialized) return;
  if (paused) {
    // Rescheduling on each departure counts the day interval from the day the player last left.
    UpdateNotifications();
  } else {
    manager.CancelAllScheduled();
  }
}

}  // namespace Lumivar
