// The preferences store kept in an SQLite database file (WAL journal, synchronous=FULL).
//
// Writes land in memory at once and reach the file at Save(), as one committed transaction;
// the owner calls Save() when the application pauses or quits, and the destructor saves too.
//
// Only damage sets a store aside: a file SQLite reports corrupt or not a database, and a
// zero-byte file, is moved to `….damaged` (kept for inspection, with a logged error) and the
// store starts empty. A store that is intact but cannot be written (a read-only folder, a
// blocked `-wal` path) is read as it is and kept: progress plays on in memory and the log says
// why it cannot be saved. A value read with the getter of another type is logged, and a copy
// of the file is kept as `….damaged` before anything can overwrite it.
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
  // Why nothing can be saved (read-only or not opened at all); nothing when saving works.
  const std::optional<std::string>& CannotSaveReason() const { return cannotSave_; }

 protected:
  void OnChanged(const std::string& key, const PreferenceValue* value) override;
  void OnDeletedAll() override;
  void OnSave() override;
  void OnWrongType(const std::string& key, const char* expected) override;

 private:
  enum class OpenResult { Ok, Damaged, Unusable };
  OpenResult TryOpen(bool readOnly, std::string& problem);
  void ReadAll();
  bool TableExists();
  void Close();
  void MoveDamagedAside(const std::string& why);
  void KeepCopyAsDamaged(const std::string& why);
  std::filesystem::path FreeDamagedName() const;

  std::filesystem::path file_;
  sqlite3* db_ = nullptr;
  std::map<std::string, std::optional<PreferenceValue>, std::less<>> pending_;
  bool pendingDeleteAll_ = false;
  std::optional<std::filesystem::path> damagedCopy_;
  std::optional<std::string> cannotSave_;
  bool readOnly_ = false;
  bool saveFailureLogged_ = false;
};

}  // namespace Engine
