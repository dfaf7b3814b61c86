/*
 * Measures how far a named count has come toward its threshold, as a fraction where exactly 1
 * means reached. AddProgress filters events by name, lets the running count take the amount, and
 * returns the difference between the fractions before and after. The factories build conditions
 * whose count starts at 0 under the same name as the condition, which is what lets matching events
 * through both name checks.
 */
#include "achievements/achievement_condition.h"

#include <algorithm>
#include <utility>

#include "achievements/achievement_condition_key.h"

namespace Lumivar {

float NormalizeProgress(int value, int min, int max) {
  // Without this exit, a count of 0 against a threshold of 0 would fall into the empty-span case
  // and give -1.
  if (value == 0) return 0.0f;
  double span = static_cast<double>(max) - min;
  double offset = static_cast<double>(value) - min;
  // An empty span would divide by zero; any count past it is complete, any count short of it
  // is as far from done as a count can be.
  if (span <= 0.0) return offset > 0.0 ? 1.0f : -1.0f;
  // The cap gives exactly 1, which the equality test in IsPassed relies on: 12 of 10 is 1.2 and
  // becomes 1. Negative counts are not capped, so -5 of 10 is -0.5.
  return static_cast<float>(std::min(offset / span, 1.0));
}

AchievementCondition::AchievementCondition(std::string name, int value, AchievementProgress progress)
    : progress(std::move(progress)), conditionName(std::move(name)), conditionValue(value) {}

AchievementCondition AchievementCondition::Counting(std::string name, int threshold) {
  // The count takes its copy of the name before the next line moves the name away.
  AchievementProgress fresh(name, 0);
  return {std::move(name), threshold, std::move(fresh)};
}

AchievementCondition AchievementCondition::LevelCompleted(int threshold) {
  return Counting(AchievementConditionKey::LEVEL_COMPLETED, threshold);
}
AchievementCondition AchievementCondition::LevelReload(int threshold) {
  return Counting(AchievementConditionKey::LEVEL_RELOAD, threshold);
}
AchievementCondition AchievementCondition::Undo(int threshold) {
  return Counting(AchievementConditionKey::UNDO, threshold);
}
AchievementCondition AchievementCondition::ExtraBottle(int threshold) {
  return Counting(AchievementConditionKey::EXTRA_BOTTLE, threshold);
}
AchievementCondition AchievementCondition::AchievementPassed(int threshold) {
  return Counting(AchievementConditionKey::ACHIEVEMENT_PASSED, threshold);
}

float AchievementCondition::Normalized() const { return NormalizeProgress(progress.value, 0, conditionValue); }

float AchievementCondition::AddProgress(const AchievementProgress& progressValue) {
  if (progressValue.conditionName != conditionName) return -1.0f;
  // A reached count is frozen: 10 of 10 plus 5 stays 10. The step that reaches the threshold may
  // overshoot, though, so 9 plus 5 is kept as 14.
  if (IsPassed()) return 1.0f;
  float before = Normalized();
  progress.AddProgress(progressValue);
  return Normalized() - before;
}

}  // namespace Lumivar
