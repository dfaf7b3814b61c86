// AchievementProgress: an amount of one kind of game event (named by a condition key), sent to
// achievements and also the running count a condition keeps. Amounts of another kind are
// ignored, so one progress can be offered to every achievement.
#pragma once

#include <string>

namespace Lumivar {

class AchievementProgress {
 public:
  AchievementProgress() = default;
  AchievementProgress(std::string conditionName, int value);

  static AchievementProgress LevelCompleted(int value);
  static AchievementProgress LevelReload(int value);
  static AchievementProgress Undo(int value);
  static AchievementProgress ExtraBottle(int value);
  static AchievementProgress AchievementPassed(int value);

  // Adds progress.value when the names are equal; otherwise nothing.
  void AddProgress(const AchievementProgress& progress);
  void ResetProgress() { value = 0; }

  std::string conditionName;
  int value = 0;
};

}  // namespace Lumivar
