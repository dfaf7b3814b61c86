// KittyQuestController: the Kitty quest's day logic. One set of ten Kitty levels a local
// calendar day; finishing it completes the day (the kitty sleeps until local midnight) and
// counts toward the seven-day streak achievement. It keeps the last finish and last activity
// dates, recomputes the reminder flags on every refresh and tells the screens through events.
//
// Time comes from an injected wall clock; every day computation is on local wall-clock values,
// so the difference between two local midnights is a whole number of days even across a
// daylight-saving change. Status polling waits on that wall clock too (checked every frame),
// so the day change after a completed day is seen within a frame of local midnight.
#pragma once

#include <chrono>

#include "achievements/achievement.h"
#include "achievements/achievement_manager.h"
#include "common/event.h"
#include "engine/core/clock.h"
#include "engine/core/preferences.h"
#include "engine/scene/component.h"
#include "kitty/kitty_date.h"
#include "kitty/kitty_levels_controller.h"

namespace Lumivar {

class GameController;

class KittyQuestController : public Engine::Component {
 public:
  static constexpr const char* ACHIEVEMENT_NAME = "Kitty_7_days_passed";

  KittyQuestController(Engine::IPreferences& preferences, const Engine::IWallClock& clock);

  void Initialize(KittyLevelsController& levelsController, GameController* gameController,
                  AchievementManager& achievementManager);
  void SetEnabled(bool enabled);
  Engine::Routine CoSetEnabled(bool enabled);
  void UpdateData();
  Engine::Routine CoUpdateStatus();

  void SetFirstStartPopUpShowed();
  void SetThreeDaysInactivePopUpShowed() { IsThreeDaysInactive = false; }
  void SetFourDaysActivePopUpShowed() { IsFourDaysActive = false; }

  KittyLevelsController* LevelsController() const { return levelsController; }
  const AchievementPtr& KittyAchievement() const { return kittyAchievement; }

  // Computed on every read.
  KittyDate::WallClock LastFinishDateTime() const;
  KittyDate::WallClock LastActivityDateTime() const;
  bool IsInitialized() const;
  bool IsTodayCompleted() const;
  std::chrono::nanoseconds CooldownTime() const;
  double FinishDayDifference() const;
  int CompletedDaysInRow() const;

  // The local date at 00:00 and the local date and time.
  KittyDate::WallClock Today() const;
  KittyDate::WallClock Now() const { return Engine::Calendar::ToWallTime(clock.LocalNow()); }

  bool IsFirstStart = false;
  bool IsThreeDaysInactive = false;
  bool IsFourDaysActive = false;
  double InactiveDays = 0;
  bool IsEnabled = false;

  Common::Event<> OnDataUpdated;
  Common::Event<bool> OnEnabledChanged;
  Common::Event<> OnTodayCompleted;

  std::string TypeName() const override { return "KittyQuestController"; }

 protected:
  void OnApplicationPause(bool paused) override;

 private:
  void OnAllLevelsEnded();
  static KittyDate::WallClock StoredDay(KittyDate::WallClock stored);
  KittyDate::WallClock ReadDate(const char* key) const;
  void WriteDate(const char* key, KittyDate::WallClock value);

  Engine::IPreferences& preferences;
  const Engine::IWallClock& clock;
  KittyLevelsController* levelsController = nullptr;
  GameController* gameController = nullptr;
  AchievementManager* achievementManager = nullptr;
  AchievementPtr kittyAchievement;
  bool isDependenciesInitialized = false;
  bool isOnStartPauseCalled = false;
  bool sawPause = false;
  Common::Subscription levelsEndedSubscription;
  Common::Subscription managerInitializedSubscription;
};

}  // namespace Lumivar
