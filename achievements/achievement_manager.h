// AchievementManager: owns the list of achievements (defined in code; only progress is
// stored), moves players who had progress before achievements existed onto them, hands every
// progress event to every achievement, queues the passes still to be shown on the full-screen
// achievement view and announces each pass.
//
// Contract:
// - Initialize builds the list once, in display order, with "Genius" (passed by first passes
//   of all the others) last; achievements appended later (the Kitty streak) come after it.
// - Progress may be re-entered from an OnAchievementPassed handler: the nested call walks the
//   same list before the outer one goes on, and appending to the list while it is walked is
//   safe (the walk is by index and sees what was appended).
// - The migration at start raises no event.
// - All calls come from the main thread.
#pragma once

#include <vector>

#include "achievements/achievement.h"
#include "achievements/achievement_progress.h"
#include "common/event.h"
#include "engine/core/preferences.h"
#include "engine/scene/component.h"
#include "flow/levels_controller.h"

namespace Lumivar {

class AchievementManager : public Engine::Component {
 public:
  explicit AchievementManager(Engine::IPreferences& preferences);

  // Builds the list and runs the migration; a second call is refused with a logged warning.
  void Initialize(ILevelsController& levelsController);
  // Appends to AllAchievements (an achievement whose name is already listed is refused with a
  // logged warning: two objects over one stored record would overwrite each other).
  void AddRepassableAchievements(const std::vector<AchievementPtr>& achievements);
  void Progress(const AchievementProgress& progress);
  // The same distribution without queueing or announcing passes.
  void ProgressWithOutNotify(const AchievementProgress& progress);
  // Takes the oldest queued occurrence of the achievement out of PassedAchievements.
  void RemoveFromPassed(const AchievementPtr& achievement);
  // Every achievement back to no progress; passes still queued or migrated are dropped with it.
  void ResetAll();

  const std::vector<AchievementPtr>& AllAchievements() const { return allAchievements; }
  const std::vector<AchievementPtr>& PassedAchievements() const { return passedAchievements; }
  const std::vector<AchievementPtr>& MigratedAchievements() const { return migratedAchievements; }
  const AchievementPtr& CompleteAllAchievement() const { return completeAllAchievement; }
  bool IsInitialized() const { return isInitialized; }
  // The store every achievement keeps its record in (the Kitty quest builds its own there).
  Engine::IPreferences& Preferences() const { return preferences; }

  Common::Event<> OnInitialized;
  Common::Event<> OnAchievementsCountChanged;
  Common::Event<const AchievementPtr&> OnAchievementPassed;

  std::string TypeName() const override { return "AchievementManager"; }

 private:
  AchievementPtr Make(const char* name, AchievementCondition conditionToPass, AchievementDisplayType displayType,
                      bool isRePassable);
  void CheckMigration();
  void PassSilently(const AchievementPtr& achievement, AchievementPtr& lastMigrated);
  template <class OnPass>
  void Distribute(const AchievementProgress& progress, OnPass&& onPass);

  Engine::IPreferences& preferences;
  ILevelsController* levelsController = nullptr;
  std::vector<AchievementPtr> allAchievements;
  std::vector<AchievementPtr> passedAchievements;
  std::vector<AchievementPtr> migratedAchievements;
  AchievementPtr completeAllAchievement;
  bool isInitialized = false;
};

}  // namespace Lumivar
