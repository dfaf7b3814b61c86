// The preferences store kept in an SQLite database file (WAL journal, synchronous=FULL).
//
// Writes land in memory at once and reach the file at Save(), as one committed transaction;
// the owner calls Save() when the application pauses or quits, and the destructor saves too.
//
// Only damage sets a store aside: a file SQLite reports corrupt or not a database (at open, in
// the table scan or in its integrity check), and a zero-byte file. Every row that can still be
// read is salvaged into a fresh store (one transaction, written beside the damaged file and
// renamed into place once complete), the damaged file is moved to `….damaged` for inspection,
// and the log names what was kept and what was lost; Recovery() tells the game. A store that is intact but cannot be
// written (a read-only folder, a blocked `-wal` path) is read as it is and kept: progress plays on in memory and the
// log says why it cannot be saved. A value read with the getter of another type is logged, and a copy of the file is
// kept as `….damaged` before anything can overwrite it.
#pragma once

#include "engine/core/preferences.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;

namespace Engine {

struct SalvagedPreferences;

// What became of a damaged store found at open.
struct PreferencesRecovery {
  std::string why;
  // Keys recovered into the fresh store, and keys known lost.
  std::vector<std::string> kept;
  std::vector<std::string> lost;
  // Every stored value was recovered.
  bool complete = false;
};

class SqlitePreferences final : public MemoryPreferences {
 public:
  explicit SqlitePreferences(std::filesystem::path file);
  ~SqlitePreferences() override;
  SqlitePreferences(const SqlitePreferences&) = delete;
  SqlitePreferences& operator=(const SqlitePreferences&) = delete;

  const std::filesystem::path& File() const { return file_; }
  // Where a damaged file was moved at open, if one was.
  const std::optional<std::filesystem::path>& DamagedCopy() const { return damagedCopy_; }
  // Set when the store was found damaged at open.
  const std::optional<PreferencesRecovery>& Recovery() const { return recovery_; }
  // The store was damaged and not all of it could be recovered.
  bool ProgressLost() const { return recovery_ && !recovery_->complete; }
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
  void CheckIntegrity();
  bool TableExists();
  bool Recover(const std::string& why, std::vector<std::pair<std::string, PreferenceValue>>& left);
  static bool WriteRecoveredStore(const std::filesystem::path& target,
                                  const std::vector<std::pair<std::string, PreferenceValue>>& rows);
  void FinishInterruptedRecovery();
  void LogRecovery(const SalvagedPreferences& salvaged) const;
  void Close();
  void MoveDamagedAside(const std::string& why);
  void KeepCopyAsDamaged(const std::string& why);
  std::filesystem::path FreeDamagedName() const;

  std::filesystem::path file_;
  sqlite3* db_ = nullptr;
  std::map<std::string, std::optional<PreferenceValue>, std::less<>> pending_;
  bool pendingDeleteAll_ = false;
  std::optional<std::filesystem::path> damagedCopy_;
  std::optional<PreferencesRecovery> recovery_;
  std::optional<std::string> cannotSave_;
  bool readOnly_ = false;
  bool saveFailureLogged_ = false;
};

}  // namespace Engine
