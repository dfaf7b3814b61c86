/*
 * Pairs an event name with an amount and adds up amounts of the same name. The factories tie each
 * kind of event to its key, so the code that reports events and the conditions that count them use
 * the same strings.
 */
#include "achievements/achievement_progress.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "achievements/achievement_condition_key.h"

namespace Lumivar {

AchievementProgress::AchievementProgress(std::string conditionName, int value)
    : conditionName(std::move(conditionName)), value(value) {}

AchievementProgress AchievementProgress::LevelCompleted(int value) {
  return {AchievementConditionKey::LEVEL_COMPLETED, value};
}
AchievementProgress AchievementProgress::LevelReload(int value) {
  return {AchievementConditionKey::LEVEL_RELOAD, value};
}
AchievementProgress AchievementProgress::Undo(int value) { return {AchievementConditionKey::UNDO, value}; }
AchievementProgress AchievementProgress::ExtraBottle(int value) {
  return {AchievementConditionKey::EXTRA_BOTTLE, value};
}
AchievementProgress AchievementProgress::AchievementPassed(int value) {
  return {AchievementConditionKey::ACHIEVEMENT_PASSED, value};
}

void AchievementProgress::AddProgress(const AchievementProgress& progress) {
  if (progress.conditionName != conditionName) return;
  // Saturate: a count stuck at the top is better than one that wraps to a large negative.
  long long sum = static_cast<long long>(value) + progress.value;
  // The sum is formed in 64 bits because int overflow is undefined. For example, 2147483640 plus
  // 10 is cut to 2147483647, and the narrowing below then loses nothing.
  sum = std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  value = static_cast<int>(sum);
}

}  // namespace Lumivar
