/*
 * Keeps a set of reminders in memory, mirrors it to a file and shows each one once the local wall
 * clock reaches its time. Construction loads the file and discards what is already past;
 * Initialize then starts the checks, and Schedule is ignored until it has run. While the set is
 * not empty, a one-shot timer calls CheckDue and arms itself again. Changes to the set are
 * followed by Save, so the file matches memory unless a write fails. Nothing here takes a lock, so
 * the calls and the timer must share one thread.
 */
#include "platform/notifications/desktop_notifications.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/core/atomic_file.h"
#include "engine/core/log.h"

namespace Lumivar {

namespace Calendar = Engine::Calendar;

DesktopNotifications::DesktopNotifications(const std::filesystem::path& dataFolder, const Engine::IWallClock& clock,
                                           Engine::TimerQueue& timers, std::unique_ptr<NotificationDisplay> display,
                                           DesktopNotificationsOptions options)
    : clock_(clock), timers_(timers), display_(std::move(display)), options_(std::move(options)) {
  if (!display_) display_ = std::make_unique<LogNotificationDisplay>();
  // Must be set before Load. An empty path makes both Load and Save return at once, which is how
  // the memory-only mode works.
  if (!dataFolder.empty()) file_ = dataFolder / FILE_NAME;
  Load();
  // What fell due while the game was not running is gone, as a missed reminder is.
  const Calendar::WallTime now = LocalNow();
  const auto before = scheduled_.size();
  std::erase_if(scheduled_, [&](const LocalNotification& n) {
    // A reminder due exactly now counts as past, the same boundary CheckDue uses.
    if (n.deliveryTime > now) return false;
    Engine::Log::Info("Notifications: \"{}\" was due at {} while the game was not running", n.title,
                      FormatLocal(n.deliveryTime));
    return true;
  });
  // The file is rewritten only if something was dropped.
  if (scheduled_.size() != before) Save();
}

Calendar::WallTime DesktopNotifications::LocalNow() const { return Calendar::ToWallTime(clock_.LocalNow()); }

void DesktopNotifications::Initialize(const std::vector<NotificationChannel>& channels) {
  channels_ = channels;
  initialized_ = true;
  // Reminders loaded from the file get their first timer here, without waiting for a new Schedule
  // call.
  Arm();
}

// A check waits only while something is scheduled, so an empty set keeps no timer pending. It is
// the system's delivery, not an answer the game waits for: a background timer, which a script's
// settle does not wait out (a reminder scheduled for tomorrow would hold every settle).
void DesktopNotifications::Arm() {
  if (!initialized_ || scheduled_.empty()) {
    check_.Cancel();
    return;
  }
  // At most one check waits at a time. Scheduling again must not restart it, or frequent calls
  // could keep postponing the check.
  if (check_.Pending()) return;
  check_ = timers_.After(
      options_.checkSeconds,
      [this] {
        // The handle of the timer now running is taken out of check_ and released first, so that
        // Arm does not mistake it for a check still waiting and can store the next one.
        Engine::TimerHandle running = std::move(check_);
        running.Detach();
        CheckDue();
        Arm();
      },
      "notifications check", Engine::TimerKind::Background);
}

std::optional<LocalNotification> DesktopNotifications::GetLaunchNotification() { return options_.launchNotification; }

std::unique_ptr<LocalNotification> DesktopNotifications::CreateNotification() {
  return std::make_unique<LocalNotification>();
}

void DesktopNotifications::Schedule(const LocalNotification& notification) {
  if (!initialized_) {
    Engine::Log::Warning("Notifications: schedule before the service was initialised; ignored");
    return;
  }
  // The delivery time is not examined: a reminder already past is handled at the next check. Equal
  // reminders are kept separately.
  scheduled_.push_back(notification);
  Save();
  Arm();
}

void DesktopNotifications::CancelAllScheduled() {
  // Counts calls, including those that find nothing to cancel.
  ++cancelCount_;
  if (scheduled_.empty()) return;
  scheduled_.clear();
  Save();
  // With the set now empty, this cancels the waiting check.
  Arm();
}

void DesktopNotifications::CheckDue() {
  const Calendar::WallTime now = LocalNow();
  std::vector<LocalNotification> due;
  // Due reminders are moved to a separate list first, so the set and the file are already up to
  // date when the display is called. They are shown in the order they were scheduled, not by due
  // time.
  std::erase_if(scheduled_, [&](const LocalNotification& n) {
    if (n.deliveryTime > now) return false;
    due.push_back(n);
    return true;
  });
  if (due.empty()) return;
  Save();
  for (const LocalNotification& n : due) {
    // Dropping needs both conditions; in the background a due reminder is shown whatever the
    // setting says.
    if (inForeground_ && !shownInForeground_) {
      Engine::Log::Info("Notifications: \"{}\" fell due at {} while the game was in the foreground; not shown", n.title,
                        FormatLocal(n.deliveryTime));
      dropped_.push_back(n);
      continue;
    }
    display_->Show(n);
    shown_.push_back(n);
  }
}

std::string DesktopNotifications::FormatLocal(Calendar::WallTime time) {
  const Calendar::CivilDateTime civil = Calendar::Split(time);
  char text[32];
  // Zero padding gives a four-digit year a fixed length of 19 characters, as in
  // 2024-03-05T09:07:00, which ParseLocal requires.
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d", civil.date.year, civil.date.month, civil.date.day,
                civil.hour, civil.minute, civil.second);
  return text;
}

std::optional<Calendar::WallTime> DesktopNotifications::ParseLocal(const std::string& text) {
  Calendar::CivilDateTime civil;
  // Read into plain unsigned variables because %u writes through a pointer to unsigned int.
  unsigned month = 0, day = 0;
  char tail = 0;
  // The final %c catches leftover text: a seventh conversion would make the count differ from 6.
  if (text.size() != 19 || std::sscanf(text.c_str(), "%4d-%2u-%2uT%2d:%2d:%2d%c", &civil.date.year, &month, &day,
                                       &civil.hour, &civil.minute, &civil.second, &tail) != 6) {
    return std::nullopt;
  }
  if (civil.date.year < 1 || month < 1 || month > 12 || day < 1 || day > 31 || civil.hour < 0 || civil.hour > 23 ||
      civil.minute < 0 || civil.minute > 59 || civil.second < 0 || civil.second > 59) {
    return std::nullopt;
  }
  civil.date.month = month;
  civil.date.day = day;
  const Calendar::WallTime joined = Calendar::Join(civil);
  // Formatting back also rejects loose spellings that sscanf accepts: "2024- 3-05T09:07:00" has 19
  // characters and reads as month 3, but comes back as "2024-03-05T09:07:00".
  if (FormatLocal(joined) != text) return std::nullopt;  // 31 April and the like
  return joined;
}

nlohmann::ordered_json DesktopNotifications::ToJson(const LocalNotification& n) {
  return {{"title", n.title},         {"body", n.body},           {"time", FormatLocal(n.deliveryTime)},
          {"smallIcon", n.smallIcon}, {"largeIcon", n.largeIcon}, {"group", n.group}};
}

std::optional<LocalNotification> DesktopNotifications::FromJson(const nlohmann::json& json) {
  if (!json.is_object()) return std::nullopt;
  LocalNotification n;
  for (auto [key, target] :
       {std::pair{"title", &n.title}, std::pair{"body", &n.body}, std::pair{"smallIcon", &n.smallIcon},
        std::pair{"largeIcon", &n.largeIcon}, std::pair{"group", &n.group}}) {
    auto found = json.find(key);
    // A missing text field keeps its default, whereas one of the wrong type rejects the whole
    // entry. The time, checked below, is required.
    if (found == json.end()) continue;
    if (!found->is_string()) return std::nullopt;
    *target = found->get<std::string>();
  }
  auto time = json.find("time");
  if (time == json.end() || !time->is_string()) return std::nullopt;
  auto parsed = ParseLocal(time->get<std::string>());
  if (!parsed) return std::nullopt;
  n.deliveryTime = *parsed;
  return n;
}

void DesktopNotifications::Load() {
  if (file_.empty()) return;
  std::error_code ec;
  // No file simply means nothing was saved yet, so there is no warning.
  if (!std::filesystem::exists(file_, ec)) return;
  std::ifstream in(file_, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // With exceptions turned off, bad text yields a discarded value. That is not an object, so it
  // takes the damaged path below, as does a missing or non-array "scheduled".
  nlohmann::json json = nlohmann::json::parse(text.str(), nullptr, false);
  const nlohmann::json* list = json.is_object() && json.contains("scheduled") ? &json["scheduled"] : nullptr;
  if (!list || !list->is_array()) {
    std::filesystem::path aside = file_;
    // The += extends the file name itself, where / would add a path component.
    aside += ".damaged";
    std::filesystem::rename(file_, aside, ec);
    Engine::Log::Warning("Notifications: {} is damaged; moved aside as {}, nothing is scheduled", file_.string(),
                         aside.filename().string());
    return;
  }
  for (const auto& entry : *list) {
    // One bad entry does not cost the others. Since Save writes only what was loaded, a skipped
    // entry disappears from the file at the next save.
    if (auto n = FromJson(entry)) {
      scheduled_.push_back(std::move(*n));
    } else {
      Engine::Log::Warning("Notifications: skipped an entry of {} that is not a notification", file_.string());
    }
  }
}

void DesktopNotifications::Save() {
  if (file_.empty()) return;
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const LocalNotification& n : scheduled_) list.push_back(ToJson(n));
  nlohmann::ordered_json json = {{"version", 1}, {"scheduled", std::move(list)}};
  // A failure is not remembered, so the next change tries to write the whole set again.
  if (!Engine::WriteFileAtomically(file_, json.dump(2) + "\n")) {
    Engine::Log::Warning("Notifications: could not write {}; the set lives in memory for this run", file_.string());
  }
}

}  // namespace Lumivar
