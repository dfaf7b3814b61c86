// LevelProgressStore: the stored positions of one levels controller, read defensively. Every
// write is flushed at once, or with the others of its step inside a Transaction(). Values that outside damage made
// unusable are recovered with a logged warning: a negative or oversized position reads as its default, a random order
// that is not a list of valid level indexes reads as absent, and an interrupted level that does not parse or does not
// fit its level is dropped (the key is cleared).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/preferences.h"
#include "puzzle/level.h"

namespace Lumivar {

class LevelProgressStore {
 public:
  explicit LevelProgressStore(Engine::IPreferences& preferences) : preferences_(preferences) {}

  int ReadPosition(const char* key, int absent) const;
  std::int64_t ReadRaw(const char* key, std::int64_t absent) const { return preferences_.GetInt(key, absent); }
  void WriteInt(const char* key, int value);
  std::string ReadString(const char* key) const { return preferences_.GetString(key, ""); }
  void WriteString(const char* key, std::string_view value);
  void Delete(const char* key);
  // Groups the writes of one step (a completion, a jump) into one commit.
  [[nodiscard]] Engine::PreferencesTransaction Transaction() { return Engine::PreferencesTransaction(preferences_); }

  // A JSON array of indexes in [0, levelsCount); absent when the text is empty, JSON null or damaged.
  std::optional<std::vector<int>> ReadIndexList(const char* key, int levelsCount) const;
  // Stores JSON; an absent list is stored as the JSON null.
  void WriteIndexList(const char* key, const std::optional<std::vector<int>>& value);

  // The stored interrupted level if it parses and fits `initial`; otherwise it is dropped.
  std::optional<Level::SaveData> TakeSavedLevel(const char* key, const std::vector<FlaskData>& initial);

  // Fewest moves per level layout, a JSON object of LayoutKey → moves. A text that is no such
  // object reads as no bests (and the next record starts it afresh); an entry that is no count
  // reads as none.
  std::optional<int> ReadBestMoves(const char* key, const std::string& layout) const;
  void WriteBestMoves(const char* key, const std::string& layout, int moves);
  // Names a layout by its content (flask order, runs, capacities), so a layout met again —
  // in the random phase, or after the levels were reordered — finds its best.
  static std::string LayoutKey(const std::vector<FlaskData>& flasks);

 private:
  Engine::IPreferences& preferences_;
};

}  // namespace Lumivar
