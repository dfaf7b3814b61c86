// The preferences store kept in an SQLite database file (WAL journal, synchronous=FULL).
//
// Writes land in memory at once and reach the file at Save(), as one committed transaction;
// the owner calls Save() when the application pauses or quits, and the destructor saves too.
// A file that is not a readable database is moved aside (kept for inspection, with a logged
// error) and the store starts empty rather than failing the game.
#pragma once

#include "engine/core/preferences.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>

struct sqlite3;

namespace Engine {

class SqlitePreferences final : public MemoryPreferences {
 public:
  explicit SqlitePreferences(std::filesystem::path file);
  ~SqlitePreferences() override;
  SqlitePreferences(const SqlitePreferences&) = delete;
  SqlitePreferences& operator=(const SqlitePreferences&) = delete;

  const std::filesystem::path& File() const { return file_; }
  // Where a damaged file was moved at open, if one was.
  const std::optional<std::filesystem::path>& DamagedCopy() const { return damagedCopy_; }
  bool HasPendingWrites() const;

 protected:
  void OnChanged(const std::string& key, const PreferenceValue* value) override;
  void OnDeletedAll() override;
  void OnSave() override;

 private:
  bool TryOpen();
  void Close();
  void MoveDamagedAside();

  std::filesystem::path file_;
  sqlite3* db_ = nullptr;
  std::map<std::string, std::optional<PreferenceValue>, std::less<>> pending_;
  bool pendingDeleteAll_ = false;
  std::optional<std::filesystem::path> damagedCopy_;
};

}  // namespace Engine
