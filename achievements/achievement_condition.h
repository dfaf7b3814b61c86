// AchievementCondition: a counted condition — a named running count and its threshold. The
// threshold belongs to the definition in code and is never stored, so a changed threshold
// applies to existing saves; the count and names are what an achievement's record keeps.
//
// Normalized(): 0 for a count of 0 (whatever the threshold), otherwise count / threshold
// capped at 1 from above only; a positive count over a threshold of 0 is 1.
#pragma once

#include <string>

#include "achievements/achievement_progress.h"

namespace Lumivar {

class AchievementCondition {
 public:
  AchievementCondition() = default;
  AchievementCondition(std::string name, int value, AchievementProgress progress);

  // A condition of the given name and threshold with a fresh count of that name.
  static AchievementCondition Counting(std::string name, int threshold);
  static AchievementCondition LevelCompleted(int threshold);
  static AchievementCondition LevelReload(int threshold);
  static AchievementCondition Undo(int threshold);
  static AchievementCondition ExtraBottle(int threshold);
  static AchievementCondition AchievementPassed(int threshold);

  int ConditionValue() const { return conditionValue; }
  int Value() const { return progress.value; }
  float Normalized() const;
  bool IsPassed() const { return Normalized() == 1.0f; }

  // The change of Normalized(): -1 when the names differ and 1 when already reached (both
  // change nothing); negative when a negative amount was added.
  float AddProgress(const AchievementProgress& progressValue);
  void ResetProgress() { progress.ResetProgress(); }

  AchievementProgress progress;
  std::string conditionName;
  int conditionValue = 0;
};

// normalize(v, min, max) as achievements measure progress (see Normalized above).
float NormalizeProgress(int value, int min, int max);

}  // namespace Lumivar
