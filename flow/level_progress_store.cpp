/*
 * Turns the text and numbers kept in the preferences into positions, index lists, an interrupted
 * level and best move counts, and back again. The reads here check what they find and fall back to
 * a default or to nothing instead of failing. Structured values are written as JSON text through
 * WriteString, which saves at once. Best counts are filed under the text that LayoutKey computes,
 * so a change to that computation would leave the stored ones unfound.
 */
#include "flow/level_progress_store.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>

#include "engine/core/log.h"
#include "flow/saved_level_check.h"
#include "puzzle/level_json.h"

namespace Lumivar {

int LevelProgressStore::ReadPosition(const char* key, int absent) const {
  const std::int64_t value = preferences_.GetInt(key, absent);
  // The range is checked before the narrowing to int, which would turn a stored 4294967297 into 1.
  // The fallback is floored at 0, so absent = -1 reads as 0 too.
  if (value < 0 || value > std::numeric_limits<int>::max()) {
    Engine::Log::Warning("Levels: stored {} = {} is out of range; reading {}", key, value, std::max(absent, 0));
    return std::max(absent, 0);
  }
  return static_cast<int>(value);
}

void LevelProgressStore::WriteInt(const char* key, int value) {
  preferences_.SetInt(key, value);
  preferences_.Save();
}

void LevelProgressStore::WriteString(const char* key, std::string_view value) {
  preferences_.SetString(key, value);
  preferences_.Save();
}

void LevelProgressStore::Delete(const char* key) {
  preferences_.DeleteKey(key);
  preferences_.Save();
}

std::optional<std::vector<int>> LevelProgressStore::ReadIndexList(const char* key, int levelsCount) const {
  const std::string text = preferences_.GetString(key, "");
  if (text.empty()) return std::nullopt;
  // With exceptions off, unreadable text gives a discarded value. That is neither null nor an
  // array, so it ends at the warning below.
  auto json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_null()) return std::nullopt;
  if (json.is_array()) {
    std::vector<int> indexes;
    indexes.reserve(json.size());
    for (const auto& item : json) {
      if (!item.is_number_integer() || item.get<std::int64_t>() < 0 || item.get<std::int64_t>() >= levelsCount) {
        indexes.clear();
        break;
      }
      indexes.push_back(item.get<int>());
    }
    // json.empty() tells a stored [] from a list emptied by a bad item. With levelsCount 5, [3, 9]
    // is refused as a whole, while [] comes back as an empty list.
    if (!indexes.empty() || json.empty()) return indexes;
  }
  Engine::Log::Warning("Levels: stored {} is damaged; the random order will be rebuilt", key);
  return std::nullopt;
}

void LevelProgressStore::WriteIndexList(const char* key, const std::optional<std::vector<int>>& value) {
  WriteString(key, value ? nlohmann::json(*value).dump() : nlohmann::json(nullptr).dump());
}

std::optional<Level::SaveData> LevelProgressStore::TakeSavedLevel(const char* key,
                                                                  const std::vector<FlaskData>& initial) {
  const std::string stored = ReadString(key);
  if (stored.empty()) return std::nullopt;
  std::string reason;
  try {
    Level::SaveData saved = SaveDataFromJson(stored);
    auto mismatch = SavedLevelMismatch(initial, saved);
    // A fitting level is returned but stays stored; only a refused one is cleared below.
    if (!mismatch) return saved;
    reason = *mismatch;
  } catch (const std::exception& e) {
    reason = e.what();
  }
  Engine::Log::Warning("Levels: stored interrupted level dropped ({}); the level starts fresh", reason);
  WriteString(key, "");
  return std::nullopt;
}

namespace {

nlohmann::json BestMovesObject(const std::string& text, const char* key) {
  if (text.empty()) return nlohmann::json::object();
  auto json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_object()) return json;
  Engine::Log::Warning("Levels: stored {} is damaged; the bests start afresh", key);
  return nlohmann::json::object();
}

}  // namespace

std::optional<int> LevelProgressStore::ReadBestMoves(const char* key, const std::string& layout) const {
  const nlohmann::json bests = BestMovesObject(ReadString(key), key);
  const auto found = bests.find(layout);
  if (found == bests.end()) return std::nullopt;
  // The type is tested first because get would throw on a text or an object.
  if (found->is_number_integer() && found->get<std::int64_t>() >= 0 &&
      found->get<std::int64_t>() <= std::numeric_limits<int>::max()) {
    return found->get<int>();
  }
  Engine::Log::Warning("Levels: stored best of layout {} is damaged; it reads as none", layout);
  return std::nullopt;
}

void LevelProgressStore::WriteBestMoves(const char* key, const std::string& layout, int moves) {
  nlohmann::json bests = BestMovesObject(ReadString(key), key);
  // Replaces a stored best without comparing, so the caller decides whether moves is a record.
  // Entries of other layouts are kept.
  bests[layout] = moves;
  WriteString(key, bests.dump());
}

std::string LevelProgressStore::LayoutKey(const std::vector<FlaskData>& flasks) {
  // FNV-1a over the content, written out plainly: the same on every platform and build.
  std::uint64_t hash = 0xcbf29ce484222325ull;
  const auto mix = [&hash](std::int64_t value) {
    // Shifting takes the eight bytes lowest first, whatever the machine's byte order: 4 goes in as
    // a 4 and then seven zeros.
    for (int i = 0; i < 8; ++i) {
      hash ^= static_cast<std::uint64_t>(value >> (8 * i)) & 0xFF;
      hash *= 0x100000001b3ull;
    }
  };
  for (const auto& flask : flasks) {
    mix(flask.maxSegmentsCount);
    // The count ahead of the segments marks where a flask ends, so moving a segment to the next
    // flask changes the input. An empty slot goes in as two zeros.
    mix(static_cast<std::int64_t>(flask.segments.size()));
    for (const auto& segment : flask.segments) {
      mix(segment ? segment->colorId : 0);
      mix(segment ? segment->size : 0);
    }
  }
  return fmt::format("{:016x}", hash);
}

}  // namespace Lumivar
