/*
 * Keeps one achievement's counts and turns progress events into passes, mirroring the state as a
 * JSON record in the preferences store. Construction loads that record over the values from code,
 * with RecordReader gathering the problems it meets into one warning. After that an event goes
 * through Progress: the reset condition sees it first and can clear both counts, then the pass
 * condition counts it, then UpdateProgress decides whether a pass is due. Saves rewrite the whole
 * record. The conditions report their change as a signed fraction, and a positive one is the
 * signal to save.
 */
#include "achievements/achievement.h"

#include <fmt/format.h>

#include <limits>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "flow/config/constants.h"

namespace Lumivar {

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// The name is written twice because the condition and its running count each match events by their
// own copy; both have to equal the event's name before the count moves.
ordered_json ConditionRecord(const AchievementCondition& condition) {
  ordered_json progress;
  progress["conditionName"] = condition.progress.conditionName;
  progress["value"] = condition.progress.value;
  ordered_json record;
  record["progress"] = std::move(progress);
  record["conditionName"] = condition.conditionName;
  return record;
}

// Reads a stored record member by member; whatever is missing or of the wrong type is noted
// and left alone, so the caller keeps its own value for it.
class RecordReader {
 public:
  // The result points into object, so it is usable only while the caller's parsed record lives.
  // The lookup uses key; path is the dotted name for the log, as in
  // "conditionToPass.progress.value: missing".
  const json* Member(const json& object, const char* key, const std::string& path) {
    auto found = object.find(key);
    if (found == object.end()) {
      Problem(path, "missing");
      return nullptr;
    }
    return &*found;
  }

  // Null covers both a missing member and one of the wrong type. The problem is already noted by
  // then, so callers just skip the member.
  const json* Object(const json& object, const char* key, const std::string& path) {
    const json* member = Member(object, key, path);
    if (member && !member->is_object()) return Wrong(path, "an object");
    return member;
  }

  std::optional<std::string> String(const json& object, const char* key, const std::string& path) {
    const json* member = Member(object, key, path);
    if (!member) return std::nullopt;
    if (!member->is_string()) {
      Wrong(path, "a string");
      return std::nullopt;
    }
    return member->get<std::string>();
  }

  std::optional<bool> Bool(const json& object, const char* key, const std::string& path) {
    const json* member = Member(object, key, path);
    if (!member) return std::nullopt;
    if (!member->is_boolean()) {
      Wrong(path, "true or false");
      return std::nullopt;
    }
    return member->get<bool>();
  }

  std::optional<int> Int(const json& object, const char* key, const std::string& path,
                         int min = std::numeric_limits<int>::min(), int max = std::numeric_limits<int>::max()) {
    const json* member = Member(object, key, path);
    if (!member) return std::nullopt;
    // The parser keeps non-negative integers as unsigned and negative ones as signed, and
    // is_number_integer accepts both, so the unsigned test comes first. Comparing in 64 bits
    // before narrowing means 3000000000 is reported as out of range instead of wrapping.
    bool inRange = false;
    if (member->is_number_unsigned()) {
      inRange = member->get<std::uint64_t>() <= static_cast<std::uint64_t>(max);
    } else if (member->is_number_integer()) {
      auto value = member->get<std::int64_t>();
      inRange = value >= min && value <= max;
    } else {
      // A number written with a fraction, such as 5.0, is held as floating point and ends up here
      // too.
      Wrong(path, "an integer");
      return std::nullopt;
    }
    if (!inRange) {
      Problem(path, fmt::format("{} is outside {}..{}", member->dump(), min, max));
      return std::nullopt;
    }
    return static_cast<int>(member->get<std::int64_t>());
  }

  // Stored names win, except the empty name that stands for "no condition".
  void Condition(const json& object, const std::string& path, AchievementCondition& condition) {
    if (auto name = String(object, "conditionName", path + ".conditionName"); name && !name->empty()) {
      condition.conditionName = std::move(*name);
    }
    // The condition's own name may already be replaced at this point; without a progress object,
    // the count and its name stay as they were.
    const json* progress = Object(object, "progress", path + ".progress");
    if (!progress) return;
    if (auto name = String(*progress, "conditionName", path + ".progress.conditionName"); name && !name->empty()) {
      condition.progress.conditionName = std::move(*name);
    }
    if (auto value = Int(*progress, "value", path + ".progress.value")) condition.progress.value = *value;
  }

  void Problem(const std::string& path, std::string_view what) {
    problems.push_back(fmt::format("{}: {}", path, what));
  }

  std::vector<std::string> problems;

 private:
  const json* Wrong(const std::string& path, std::string_view expected) {
    Problem(path, fmt::format("not {}", expected));
    return nullptr;
  }
};

// Enough of a damaged record to recognise it in the log without flooding it.
std::string Excerpt(const std::string& text) {
  // Counted in bytes: a record of 160 is logged whole, one of 161 loses its last byte and gains
  // the dots.
  constexpr std::size_t limit = 160;
  return text.size() <= limit ? text : text.substr(0, limit) + "...";
}

}  // namespace

Achievement::Achievement(Engine::IPreferences& preferences, std::string name, AchievementCondition conditionToPass,
                         std::optional<AchievementCondition> conditionToReset, AchievementDisplayType displayType,
                         bool isRePassable)
    : preferences(preferences),
      name(std::move(name)),
      isRePassable(isRePassable),
      displayType(displayType),
      conditionToPass(std::move(conditionToPass)),
      conditionToReset(std::move(conditionToReset)) {
  // Loading replaces members only where the record has a usable value, so the values from code
  // must be in place first.
  LoadProgress();
}

// A re-passable achievement reads as passed only while its count is full. For the others the pass
// count matters as well: if a threshold of 10 is raised to 20, a stored count of 10 gives only
// 0.5, yet the earlier pass still holds.
bool Achievement::IsPassed() const {
  if (isRePassable) return conditionToPass.Normalized() == 1.0f;
  return conditionToPass.Normalized() == 1.0f || passedTimes > 0;
}

// The key is built from the name, so renaming an achievement in code leaves its old record unread
// under the old key.
std::string Achievement::StorageKey() const { return Constants::ACHIEVEMENT_SAVE_PREFIX + name; }

std::string Achievement::SavedProgress() const { return preferences.GetString(StorageKey()); }

void Achievement::SetSavedProgress(std::string_view text) {
  preferences.SetString(StorageKey(), text);
  preferences.Save();
}

std::string Achievement::ToRecord() const {
  ordered_json record;
  record["name"] = name;
  record["isRePassable"] = isRePassable;
  record["passedTimes"] = passedTimes;
  record["displayType"] = static_cast<int>(displayType);
  record["conditionToPass"] = ConditionRecord(conditionToPass);
  // Without a reset condition a default one is written, with empty names and a count of 0, so the
  // record has the same members either way.
  record["conditionToReset"] = ConditionRecord(conditionToReset.value_or(AchievementCondition{}));
  return record.dump();
}

void Achievement::LoadProgress() {
  std::string text = SavedProgress();
  if (text.empty()) return;
  json record = json::parse(text, nullptr, /*allow_exceptions=*/false);
  // With exceptions off, text that fails to parse comes back as a discarded value instead of a
  // throw. Valid JSON of another shape, such as 42 or [], is turned away as well, because the
  // reads below need an object.
  if (record.is_discarded() || !record.is_object()) {
    Engine::Log::Warning(
        "Achievement \"{}\": the stored record under \"{}\" is not a JSON object; keeping the built-in "
        "progress until new progress replaces it. Record: {}",
        name, StorageKey(), Excerpt(text));
    return;
  }

  RecordReader reader;
  if (auto storedName = reader.String(record, "name", "name"); storedName && *storedName != name) {
    reader.Problem("name", fmt::format("\"{}\" is not this achievement's name", *storedName));
  }
  if (auto value = reader.Bool(record, "isRePassable", "isRePassable")) isRePassable = *value;
  // There is no upper bound here: a stored 1500 is kept, and AtPassLimit still catches it because
  // it compares with >=.
  if (auto value = reader.Int(record, "passedTimes", "passedTimes", 0)) passedTimes = *value;
  if (auto value = reader.Int(record, "displayType", "displayType", static_cast<int>(AchievementDisplayType::View),
                              static_cast<int>(AchievementDisplayType::PopUp))) {
    // The range given to Int lets only 0 and 1 reach this cast.
    displayType = static_cast<AchievementDisplayType>(*value);
  }
  if (const json* pass = reader.Object(record, "conditionToPass", "conditionToPass")) {
    reader.Condition(*pass, "conditionToPass", conditionToPass);
  }
  if (const json* reset = reader.Object(record, "conditionToReset", "conditionToReset")) {
    if (conditionToReset) {
      reader.Condition(*reset, "conditionToReset", *conditionToReset);
    } else if (auto it = reset->find("conditionName");
               it != reset->end() && it->is_string() && !it->get<std::string>().empty()) {
      // An empty name is passed over without a note, since ToRecord writes one for every
      // achievement that has no reset condition.
      reader.Problem("conditionToReset", "this achievement has no reset condition; ignored");
    }
  }

  if (!reader.problems.empty()) {
    std::string problems;
    for (const auto& problem : reader.problems) problems += (problems.empty() ? "" : "; ") + problem;
    Engine::Log::Warning(
        "Achievement \"{}\": the stored record is damaged ({}); those members keep their built-in "
        "values. Record: {}",
        name, problems, Excerpt(text));
  }
}

void Achievement::SaveProgress() { SetSavedProgress(ToRecord()); }

// Example with a threshold of 25 and a count of 24: adding 1 raises the fraction from 0.96 to 1,
// the record is saved, and UpdateProgress counts the pass. Adding 5 also gives one pass, and a
// re-passable achievement below its limit then restarts at 0, so the surplus 4 is dropped.
bool Achievement::Progress(const AchievementProgress& progress) {
  if (AtPassLimit()) return false;
  if (conditionToReset) {
    if (conditionToReset->AddProgress(progress) > 0.0f) SaveProgress();
    if (conditionToReset->IsPassed()) {
      // Only the counts are cleared; earlier passes stay. The event that completed the reset
      // condition is not offered to the pass condition.
      ResetCounts();
      SaveProgress();
      return false;
    }
  }
  // UpdateProgress runs even when the event was of another kind, so a count that was loaded
  // already full becomes a pass on the next event.
  if (conditionToPass.AddProgress(progress) > 0.0f) SaveProgress();
  return UpdateProgress();
}

// Nothing here stops a non-re-passable achievement with a full count from being counted again, so
// callers must first check IsPassed or a pass count of 0. For a re-passable one, pass 998 clears
// the counts and pass 999 leaves them full.
bool Achievement::UpdateProgress() {
  if (AtPassLimit() || !conditionToPass.IsPassed()) return false;
  passedTimes += 1;
  // Below the limit the count starts empty toward the next pass; at the limit it stays full
  // so the achievement is shown as passed for good.
  if (isRePassable && passedTimes < PASSED_TIMES_LIMIT) ResetCounts();
  SaveProgress();
  return true;
}

void Achievement::ResetProgress() {
  ResetCounts();
  passedTimes = 0;
  SaveProgress();
}

void Achievement::ResetCounts() {
  if (conditionToReset) conditionToReset->ResetProgress();
  conditionToPass.ResetProgress();
}

}  // namespace Lumivar
