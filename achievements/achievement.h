// Achievement: a named goal that passes when a counted condition reaches its threshold, with
// its progress kept in the preferences store under "achievement.data." + name.
//
// Contract:
// - The record is written, and the store flushed, after every change of a count or of the
//   pass count; loading happens once, at construction, and never writes.
// - Stored members win over the definition in code (re-passable flag, display type, pass
//   count, the counts and names inside the conditions); thresholds always come from code.
// - The record is outside input. A record that is not JSON, or a member that is missing or of
//   the wrong type, keeps the value from code and is reported as a warning on the engine's
//   log; nothing is written back until there is new progress to store, so a damaged record
//   survives a run in which nothing changed. The name is the identity behind the key and
//   always comes from code. An empty stored condition name is the record's form of "no
//   condition" and never replaces a name from code; a stored reset condition for an
//   achievement that defines none has no threshold to count toward and is ignored.
// - A non-re-passable achievement passes once and keeps its full count. A re-passable one
//   passes every time its count reaches the threshold, its counts restarting at 0, up to
//   PASSED_TIMES_LIMIT passes, after which its counts stay full and it changes no more.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "achievements/achievement_condition.h"
#include "achievements/achievement_progress.h"
#include "engine/core/preferences.h"

namespace Lumivar {

enum class AchievementDisplayType { View = 0, PopUp = 1 };

class Achievement {
 public:
  static constexpr int PASSED_TIMES_LIMIT = 999;

  // Keeps the arguments, then loads the stored progress.
  Achievement(Engine::IPreferences& preferences, std::string name, AchievementCondition conditionToPass,
              std::optional<AchievementCondition> conditionToReset, AchievementDisplayType displayType,
              bool isRePassable);
  Achievement(const Achievement&) = delete;
  Achievement& operator=(const Achievement&) = delete;

  const std::string& Name() const { return name; }
  const std::string& IconPassedKey() const { return name; }
  std::string IconNotPassedKey() const { return name + "_disabled"; }
  std::string DisplayNameKey() const { return name + "_name_key"; }
  std::string DescriptionKey() const { return name + "_description_key"; }
  AchievementDisplayType DisplayType() const { return displayType; }
  bool IsRePassable() const { return isRePassable; }
  int PassedTimes() const { return passedTimes; }
  void SetPassedTimes(int value) { passedTimes = value; }
  float ProgressValue() const { return static_cast<float>(conditionToPass.Value()); }
  float ProgressValueNormalized() const { return conditionToPass.Normalized(); }
  float ConditionValue() const { return static_cast<float>(conditionToPass.ConditionValue()); }
  bool IsPassed() const;
  const AchievementCondition& ConditionToPass() const { return conditionToPass; }
  const std::optional<AchievementCondition>& ConditionToReset() const { return conditionToReset; }

  std::string StorageKey() const;
  // The stored text (empty when absent); setting it writes the key and flushes the store.
  std::string SavedProgress() const;
  void SetSavedProgress(std::string_view text);
  bool HasSavedProgress() const { return !SavedProgress().empty(); }
  // The record as it is stored: members in a fixed order, thresholds left out.
  std::string ToRecord() const;

  void LoadProgress();
  void SaveProgress();
  // True when this call passed the achievement.
  bool Progress(const AchievementProgress& progress);
  // Counts a pass when the pass condition is reached.
  bool UpdateProgress();
  void ResetProgress();

 private:
  bool AtPassLimit() const { return isRePassable && passedTimes >= PASSED_TIMES_LIMIT; }
  void ResetCounts();

  Engine::IPreferences& preferences;
  std::string name;
  bool isRePassable = false;
  int passedTimes = 0;
  AchievementDisplayType displayType = AchievementDisplayType::View;
  AchievementCondition conditionToPass;
  std::optional<AchievementCondition> conditionToReset;
};

using AchievementPtr = std::shared_ptr<Achievement>;

}  // namespace Lumivar
