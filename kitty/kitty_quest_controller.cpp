#include "kitty/kitty_quest_controller.h"

#include <cmath>

#include "achievements/kitty_achievement_conditions.h"
#include "engine/core/calendar.h"
#include "engine/core/log.h"
#include "flow/config/kitty_config.h"
#include "flow/devlog/dev_log.h"

namespace Lumivar {
namespace {
using namespace std::chrono;
constexpr auto DAY = hours(24);

double DaysBetween(KittyDate::WallClock from, KittyDate::WallClock to) {
  return duration<double>(to - from) / duration<double>(DAY);
}
}  // namespace

KittyQuestController::KittyQuestController(Engine::IPreferences& preferences, const Engine::IWallClock& clock)
    : preferences(preferences), clock(clock) {}

void KittyQuestController::Initialize(KittyLevelsController& levels, GameController* game,
                                      AchievementManager& manager) {
  levelsController = &levels;
  gameController = game;
  achievementManager = &manager;
  kittyAchievement = std::make_shared<Achievement>(
      preferences, ACHIEVEMENT_NAME, KittyAchievementConditions::KittyGameCompleted(7),
      KittyAchievementConditions::InactiveDays(2), AchievementDisplayType::View, /*isRePassable=*/true);
  if (manager.IsInitialized()) {
    manager.AddRepassableAchievements({kittyAchievement});
  } else {
    managerInitializedSubscription = manager.OnInitialized.Attach([this] {
      managerInitializedSubscription.Reset();
      achievementManager->AddRepassableAchievements({kittyAchievement});
    });
  }
  levelsEndedSubscription = levels.OnAllLevelsEnded().Attach([this] { OnAllLevelsEnded(); });
  isDependenciesInitialized = true;
}

void KittyQuestController::SetEnabled(bool enabled) { StartRoutine(CoSetEnabled(enabled)); }

Engine::Routine KittyQuestController::CoSetEnabled(bool enabled) {
  std::function<bool()> ready = [this] { return isDependenciesInitialized; };
  co_await Engine::WaitUntil{ready};
  IsEnabled = enabled;
  if (IsEnabled) UpdateData();
  OnEnabledChanged.Raise(IsEnabled);
}

// ---- dates

KittyDate::WallClock KittyQuestController::ReadDate(const char* key) const {
  const std::string text = preferences.GetString(key, "0");
  if (auto value = KittyDate::Read(text, clock)) return *value;
  Engine::Log::Warning("Kitty quest: stored {} '{}' is not a date; read as never", key, text);
  return KittyDate::FromTicks(0);
}

// Written without a flush of their own: the day update that writes them commits them.
void KittyQuestController::WriteDate(const char* key, KittyDate::WallClock value) {
  preferences.SetString(key, KittyDate::Write(value, clock));
}

KittyDate::WallClock KittyQuestController::LastFinishDateTime() const {
  return ReadDate(KittyConstants::LAST_FINISH_TIME_KEY);
}
KittyDate::WallClock KittyQuestController::LastActivityDateTime() const {
  return ReadDate(KittyConstants::LAST_ACTIVITY_TIME_KEY);
}

KittyDate::WallClock KittyQuestController::Today() const { return Engine::Calendar::StartOfDay(Now()); }

bool KittyQuestController::IsInitialized() const { return preferences.HasKey(KittyConstants::INITIALIZED_KEY); }

// Stored dates are local midnights kept as instants; read after a change of time zone they land
// some hours off midnight. Taking the nearest local midnight keeps a traveller's day and streak
// (for zone changes under twelve hours) and changes nothing when the zone stays the same.
KittyDate::WallClock KittyQuestController::StoredDay(KittyDate::WallClock stored) {
  return Engine::Calendar::StartOfDay(stored + hours(12));
}

bool KittyQuestController::IsTodayCompleted() const { return StoredDay(LastFinishDateTime()) == Today(); }

std::chrono::nanoseconds KittyQuestController::CooldownTime() const {
  return duration_cast<nanoseconds>((Today() + DAY) - Now());
}

double KittyQuestController::FinishDayDifference() const {
  return DaysBetween(StoredDay(LastFinishDateTime()), Today());
}

int KittyQuestController::CompletedDaysInRow() const {
  return kittyAchievement ? static_cast<int>(kittyAchievement->ProgressValue()) : 0;
}

// ---- day logic

void KittyQuestController::UpdateData() {
  // The streak's counts, the day's level positions and the activity date change together.
  const Engine::PreferencesTransaction transaction(preferences);
  IsFirstStart = !IsInitialized();
  const auto today = Today();
  const auto lastActivity = StoredDay(LastActivityDateTime());
  double days = DaysBetween(lastActivity, today);
  if (days == 1.0) days = 0;
  InactiveDays = days;
  if (kittyAchievement) {
    // A clock set back gives a negative gap; it counts as no inactivity.
    const double whole = std::trunc(std::max(0.0, std::min(days, 1e9)));
    kittyAchievement->Progress(KittyAchievementProgress::InactiveDays(static_cast<int>(whole)));
  }
  IsThreeDaysInactive = !IsFirstStart && InactiveDays >= 3.0;
  IsFourDaysActive = CompletedDaysInRow() > 3;
  if (InactiveDays >= 1.0 && kittyAchievement) kittyAchievement->ResetProgress();
  if (lastActivity != today && levelsController) {
    levelsController->ResetProgress();
  }
  if (!IsFirstStart) WriteDate(KittyConstants::LAST_ACTIVITY_TIME_KEY, today);
  preferences.Save();
  OnDataUpdated.Raise();
}

void KittyQuestController::OnAllLevelsEnded() {
  DevLog::Log(DebugLogType::Game, "KittyQuest.OnAllLevelsEnded");
  // The finish date commits with the streak it counts and the reset of the day's levels.
  const Engine::PreferencesTransaction transaction(preferences);
  WriteDate(KittyConstants::LAST_FINISH_TIME_KEY, Today());
  if (achievementManager) achievementManager->Progress(KittyAchievementProgress::KittyGameCompleted(1));
  if (levelsController) levelsController->ResetProgress();
  preferences.Save();
  OnTodayCompleted.Raise();
  StartRoutine(CoUpdateStatus());
}

// Polls every 300 s of wall-clock time while more than that is left of the day; the last
// stretch before midnight is watched every frame, so the refresh that wakes the kitty comes
// within a frame of the day change. Ends after the refresh of the new day.
Engine::Routine KittyQuestController::CoUpdateStatus() {
  const auto period = duration_cast<Engine::Calendar::Ticks>(duration<double>(KittyConfig::AUTO_UPDATE_STATUS));
  while (IsTodayCompleted()) {
    const KittyDate::WallClock due = CooldownTime() > period ? Now() + period : KittyDate::WallClock::max();
    std::function<bool()> wake = [this, due] { return Now() >= due || !IsTodayCompleted(); };
    co_await Engine::WaitUntil{wake};
    UpdateData();
  }
}

void KittyQuestController::OnApplicationPause(bool paused) {
  if (paused) {
    sawPause = true;
    return;
  }
  // The engine's resume notification at start is not a return from the background.
  if (!isOnStartPauseCalled && !sawPause) {
    isOnStartPauseCalled = true;
    return;
  }
  isOnStartPauseCalled = true;
  UpdateData();
}

void KittyQuestController::SetFirstStartPopUpShowed() {
  IsFirstStart = false;
  const Engine::PreferencesTransaction transaction(preferences);
  WriteDate(KittyConstants::LAST_ACTIVITY_TIME_KEY, Today());
  preferences.SetInt(KittyConstants::INITIALIZED_KEY, 1);
  preferences.Save();
}

}  // namespace Lumivar
