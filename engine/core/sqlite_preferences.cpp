#include "engine/core/sqlite_preferences.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <stdexcept>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/preferences_salvage.h"

namespace Engine {
namespace {

// SQLite's own verdict on the file; everything else (permissions, a blocked side file, a
// full disk, a lock) leaves an intact store that must not be set aside.
class StoreError : public std::runtime_error {
 public:
  StoreError(sqlite3* db, int code) : std::runtime_error(sqlite3_errmsg(db)), code_(code & 0xFF) {}
  StoreError(std::string message, int code) : std::runtime_error(std::move(message)), code_(code & 0xFF) {}
  // A garbled header (its schema format or text encoding) is reported only by this message.
  bool IsDamage() const {
    return code_ == SQLITE_CORRUPT || code_ == SQLITE_NOTADB ||
           (code_ == SQLITE_ERROR && std::string_view(what()) == "unsupported file format");
  }

 private:
  int code_;
};

class Statement {
 public:
  Statement(sqlite3* db, const char* sql) {
    if (const int rc = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); rc != SQLITE_OK) throw StoreError(db, rc);
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

void Exec(sqlite3* db, const char* sql) {
  char* error = nullptr;
  if (const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error); rc != SQLITE_OK) {
    std::string message = error ? error : sqlite3_errmsg(db);
    sqlite3_free(error);
    throw StoreError(std::move(message), rc);
  }
}

void Step(sqlite3* db, sqlite3_stmt* stmt) {
  int rc = sqlite3_step(stmt);
  if (rc != SQLITE_DONE && rc != SQLITE_ROW) throw StoreError(db, rc);
}

void BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
  sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// Inserts, updates and deletes in one committed transaction, or nothing.
void WriteChanges(sqlite3* db, const std::map<std::string, std::optional<PreferenceValue>, std::less<>>& changes,
                  bool deleteAll) {
  Exec(db, "BEGIN IMMEDIATE");
  try {
    if (deleteAll) Exec(db, "DELETE FROM prefs");
    Statement upsert(db,
                     "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
                     "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value");
    Statement remove(db, "DELETE FROM prefs WHERE key = ?1");
    for (const auto& [key, value] : changes) {
      sqlite3_stmt* stmt = value ? upsert.get() : remove.get();
      sqlite3_reset(stmt);
      sqlite3_clear_bindings(stmt);
      BindText(stmt, 1, key);
      if (value) {
        if (auto* i = std::get_if<std::int64_t>(&*value)) {
          sqlite3_bind_int(stmt, 2, static_cast<int>(StoredKind::Int));
          sqlite3_bind_int64(stmt, 3, *i);
        } else if (auto* f = std::get_if<double>(&*value)) {
          sqlite3_bind_int(stmt, 2, static_cast<int>(StoredKind::Float));
          sqlite3_bind_double(stmt, 3, *f);
        } else {
          sqlite3_bind_int(stmt, 2, static_cast<int>(StoredKind::String));
          BindText(stmt, 3, std::get<std::string>(*value));
        }
      }
      Step(db, stmt);
    }
    Exec(db, "COMMIT");
  } catch (...) {
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

constexpr const char* CREATE_TABLE =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)";

std::filesystem::path WithSuffix(std::filesystem::path file, const char* suffix) {
  file += suffix;
  return file;
}

void FlushFolder(const std::filesystem::path& file) {
  const int dir =
      ::open(file.parent_path().empty() ? "." : file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  ::fsync(dir);
  ::close(dir);
}

std::uintmax_t SizeOf(const std::filesystem::path& path) {
  std::error_code error;
  const auto size = std::filesystem::is_regular_file(path, error) ? std::filesystem::file_size(path, error) : 0;
  return error ? std::uintmax_t{0} : size;
}

// Neither the file nor its journal has a byte in it.
bool HoldsNothing(const std::filesystem::path& file) {
  return SizeOf(file) == 0 && SizeOf(WithSuffix(file, "-wal")) == 0;
}

// Names for the log, so a long list does not flood it.
std::string NameList(const std::vector<std::string>& names) {
  constexpr std::size_t SHOWN = 30;
  std::string list;
  for (std::size_t i = 0; i < names.size() && i < SHOWN; ++i) list += (i ? ", " : "") + names[i];
  if (names.size() > SHOWN) list += " and " + std::to_string(names.size() - SHOWN) + " more";
  return list.empty() ? "none" : list;
}

}  // namespace

SqlitePreferences::SqlitePreferences(std::filesystem::path file) : file_(std::move(file)) {
  std::error_code ec;
  if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
  FinishInterruptedRecovery();
  // A zero-byte file reads as an empty database, which would silently start the game over.
  std::string problem;
  OpenResult result = OpenResult::Damaged;
  if (std::filesystem::is_regular_file(file_, ec) && HoldsNothing(file_)) {
    problem = "the file is empty (zero bytes)";
  } else {
    result = TryOpen(false, problem);
  }
  if (result == OpenResult::Damaged) {
    std::vector<std::pair<std::string, PreferenceValue>> recovered;
    if (!Recover(problem, recovered)) {
      cannotSave_ = "the damaged store could not be moved aside";
      Log::Error("Preferences: {}; progress is kept in memory only", *cannotSave_);
      std::lock_guard lock(mutex_);
      values_.clear();
      for (auto& [key, value] : recovered) values_[key] = std::move(value);
      return;
    }
    result = TryOpen(false, problem);
    if (result == OpenResult::Ok && !recovered.empty()) {
      // The recovered store could not be put in place: the rows go into the fresh one.
      std::lock_guard lock(mutex_);
      for (auto& [key, value] : recovered) {
        values_[key] = value;
        pending_[key] = std::move(value);
      }
      OnSave();
    }
  }
  if (result == OpenResult::Ok) return;
  // Intact as far as SQLite can tell, but not writable here: read what it holds and keep it.
  const std::string writeProblem = problem;
  if (std::filesystem::exists(file_, ec) && TryOpen(true, problem) == OpenResult::Ok) {
    readOnly_ = true;
    cannotSave_ = writeProblem;
    Log::Error(
        "Preferences: {} cannot be written ({}); the saved progress is read and kept, but nothing "
        "can be saved until that is mended",
        file_.string(), writeProblem);
    return;
  }
  cannotSave_ = writeProblem;
  Log::Error("Preferences: cannot open {} ({}); the file is left as it is and progress is kept in memory only",
             file_.string(), writeProblem);
}

// What can still be read goes into a new store beside the damaged one, written in full before
// the damaged file is moved aside and the new one renamed into its place: a kill at any point
// leaves either the damaged file where it was (the next start salvages again) or the recovered
// store. False when the damaged file cannot be moved; `left` then holds what was read from it.
// `left` also holds the rows when the recovered store could not be written or put in place.
bool SqlitePreferences::Recover(const std::string& why, std::vector<std::pair<std::string, PreferenceValue>>& left) {
  Close();
  std::error_code ec;
  SalvagedPreferences salvaged;
  if (HoldsNothing(file_)) {
    salvaged.problem = "the file holds nothing";
  } else {
    salvaged = SalvagePreferences(file_);
  }
  const auto recovering = WithSuffix(file_, ".recovering");
  const bool written = !salvaged.rows.empty() && WriteRecoveredStore(recovering, salvaged.rows);
  MoveDamagedAside(why);
  PreferencesRecovery report;
  report.why = why;
  for (const auto& [key, value] : salvaged.rows) report.kept.push_back(key);
  report.lost = salvaged.lostKeys;
  report.complete = salvaged.complete;
  recovery_ = report;
  LogRecovery(salvaged);
  if (!damagedCopy_) {
    std::filesystem::remove(recovering, ec);
    left = std::move(salvaged.rows);
    return false;
  }
  if (written) {
    std::filesystem::rename(recovering, file_, ec);
    if (!ec) {
      FlushFolder(file_);
      return true;
    }
    Log::Error("Preferences: the recovered store could not be put in place: {}", ec.message());
    std::filesystem::remove(recovering, ec);
  }
  left = std::move(salvaged.rows);
  return true;
}

bool SqlitePreferences::WriteRecoveredStore(const std::filesystem::path& target,
                                            const std::vector<std::pair<std::string, PreferenceValue>>& rows) {
  std::error_code ec;
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) std::filesystem::remove(WithSuffix(target, suffix), ec);
  sqlite3* db = nullptr;
  bool ok = false;
  try {
    const int rc = sqlite3_open_v2(target.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) throw StoreError(db ? sqlite3_errmsg(db) : "out of memory", rc);
    Exec(db, "PRAGMA synchronous=FULL");
    Exec(db, CREATE_TABLE);
    std::map<std::string, std::optional<PreferenceValue>, std::less<>> changes;
    for (const auto& [key, value] : rows) changes.emplace(key, value);
    WriteChanges(db, changes, false);
    ok = true;
  } catch (const std::exception& e) {
    Log::Error("Preferences: the recovered values could not be written to {}: {}", target.string(), e.what());
  }
  ok = sqlite3_close(db) == SQLITE_OK && ok;
  if (!ok) std::filesystem::remove(target, ec);
  return ok;
}

// A kill between moving the damaged file aside and renaming the recovered store into its place
// leaves the recovered store complete beside a missing one: it is put in place now.
void SqlitePreferences::FinishInterruptedRecovery() {
  std::error_code ec;
  const auto recovering = WithSuffix(file_, ".recovering");
  if (!std::filesystem::exists(recovering, ec)) return;
  if (std::filesystem::exists(file_, ec) || std::filesystem::exists(WithSuffix(recovering, "-journal"), ec)) {
    // Left by a kill while it was being written: the damaged file is still there to salvage.
    for (const char* suffix : {"", "-journal"}) std::filesystem::remove(WithSuffix(recovering, suffix), ec);
    return;
  }
  std::filesystem::rename(recovering, file_, ec);
  if (ec) {
    Log::Error("Preferences: the recovered store {} could not be put in place: {}", recovering.string(), ec.message());
    return;
  }
  FlushFolder(file_);
  Log::Warning("Preferences: a recovery was interrupted; its recovered store is now {}", file_.string());
}

void SqlitePreferences::LogRecovery(const SalvagedPreferences& salvaged) const {
  const auto& report = *recovery_;
  Log::Info("Preferences: kept from the damaged store: {}", NameList(report.kept));
  if (report.complete) {
    Log::Info("Preferences: nothing was lost");
    return;
  }
  Log::Error("Preferences: lost in the damage ({}): {}{}", salvaged.problem,
             report.lost.empty() ? "" : NameList(report.lost),
             report.lost.empty() ? "values on unreadable pages" : ", maybe more on unreadable pages");
}

SqlitePreferences::~SqlitePreferences() {
  try {
    Save();
  } catch (...) {
  }
  Close();
}

SqlitePreferences::OpenResult SqlitePreferences::TryOpen(bool readOnly, std::string& problem) {
  Close();
  // Read-only: first as SQLite reads a live store (the journal included); then, when even
  // that needs a file it cannot create beside it, the main file alone.
  std::vector<std::pair<std::string, int>> attempts;
  if (readOnly) {
    attempts = {{file_.string(), SQLITE_OPEN_READONLY},
                {SqliteFileUri(file_) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI}};
  } else {
    attempts = {{file_.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE}};
  }
  OpenResult result = OpenResult::Unusable;
  for (const auto& [name, flags] : attempts) {
    Close();
    const int rc = sqlite3_open_v2(name.c_str(), &db_, flags | SQLITE_OPEN_FULLMUTEX, nullptr);
    try {
      if (rc != SQLITE_OK) throw StoreError(db_ ? sqlite3_errmsg(db_) : "out of memory", rc);
      sqlite3_extended_result_codes(db_, 0);
      sqlite3_busy_timeout(db_, 2000);
      if (!readOnly) {
        Exec(db_, "PRAGMA journal_mode=WAL");
        Exec(db_, "PRAGMA synchronous=FULL");
        Exec(db_, CREATE_TABLE);
      }
      ReadAll();
      // Damage the table scan does not meet (the key index, a free page) would fail saves later.
      if (!readOnly) CheckIntegrity();
      return OpenResult::Ok;
    } catch (const StoreError& e) {
      problem = e.what();
      if (e.IsDamage()) result = OpenResult::Damaged;
    }
  }
  if (result == OpenResult::Damaged) {
    Log::Error("Preferences: {} is damaged: {}", file_.string(), problem);
  }
  Close();
  return result;
}

void SqlitePreferences::ReadAll() {
  // A read-only store made by nobody (no table yet) is simply empty.
  if (!TableExists()) {
    std::lock_guard lock(mutex_);
    values_.clear();
    return;
  }
  Statement select(db_, "SELECT key, kind, value FROM prefs");
  std::lock_guard lock(mutex_);
  values_.clear();
  int rc;
  while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
    std::string key;
    PreferenceValue value;
    if (DecodePreferenceRow(select.get(), 0, key, value)) values_[key] = std::move(value);
  }
  if (rc != SQLITE_DONE) throw StoreError(db_, rc);
}

void SqlitePreferences::CheckIntegrity() {
  Statement check(db_, "PRAGMA integrity_check(1)");
  const int rc = sqlite3_step(check.get());
  if (rc != SQLITE_ROW) throw StoreError(db_, rc);
  const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
  const std::string text = verdict ? verdict : "no verdict";
  if (text == "ok") return;
  std::string line = text;
  for (char& c : line)
    if (c == '\n') c = ' ';
  throw StoreError("the integrity check failed: " + line, SQLITE_CORRUPT);
}

bool SqlitePreferences::TableExists() {
  Statement query(db_, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'prefs'");
  const int rc = sqlite3_step(query.get());
  if (rc != SQLITE_ROW) throw StoreError(db_, rc);
  return sqlite3_column_int(query.get(), 0) > 0;
}

void SqlitePreferences::Close() {
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

std::filesystem::path SqlitePreferences::FreeDamagedName() const {
  std::error_code ec;
  for (int n = 0;; ++n) {
    auto target = file_;
    target += n == 0 ? ".damaged" : ".damaged." + std::to_string(n);
    if (!std::filesystem::exists(target, ec) && !ec) return target;
  }
}

void SqlitePreferences::MoveDamagedAside(const std::string& why) {
  Close();
  std::error_code ec;
  const auto target = FreeDamagedName();
  std::filesystem::rename(file_, target, ec);
  if (ec) {
    Log::Error("Preferences: {} is damaged ({}) but could not be moved to {}: {}", file_.string(), why, target.string(),
               ec.message());
    return;
  }
  for (const char* suffix : {"-wal", "-shm"}) {
    auto side = file_;
    side += suffix;
    auto sideTarget = target;
    sideTarget += suffix;
    if (!std::filesystem::exists(side, ec)) continue;
    std::filesystem::rename(side, sideTarget, ec);
    if (ec) Log::Error("Preferences: could not move {} aside: {}", side.string(), ec.message());
  }
  damagedCopy_ = target;
  Log::Error("Preferences: damaged store ({}) moved to {}; starting afresh with what could be read from it", why,
             target.string());
}

void SqlitePreferences::OnWrongType(const std::string& key, const char* expected) {
  MemoryPreferences::OnWrongType(key, expected);
  KeepCopyAsDamaged("'" + key + "' holds another type than the " + expected + " read");
}

// A copy, not a move: the rest of the store is sound and stays in use.
void SqlitePreferences::KeepCopyAsDamaged(const std::string& why) {
  if (damagedCopy_ || !db_) return;
  const auto target = FreeDamagedName();
  Statement copy(db_, "VACUUM INTO ?1");
  BindText(copy.get(), 1, target.string());
  if (sqlite3_step(copy.get()) != SQLITE_DONE) {
    Log::Error("Preferences: could not keep a copy of the damaged store as {}: {}", target.string(),
               sqlite3_errmsg(db_));
    return;
  }
  damagedCopy_ = target;
  Log::Error("Preferences: damaged value ({}); a copy of the store is kept as {}", why, target.string());
}

bool SqlitePreferences::HasPendingWrites() const {
  std::lock_guard lock(mutex_);
  return pendingDeleteAll_ || !pending_.empty();
}

void SqlitePreferences::OnChanged(const std::string& key, const PreferenceValue* value) {
  if (value)
    pending_[key] = *value;
  else
    pending_[key] = std::nullopt;
}

void SqlitePreferences::OnDeletedAll() {
  pending_.clear();
  pendingDeleteAll_ = true;
}

void SqlitePreferences::OnSave() {
  if (!pendingDeleteAll_ && pending_.empty()) return;
  if (!db_ || readOnly_) {
    if (!saveFailureLogged_) {
      saveFailureLogged_ = true;
      Log::Error("Preferences: progress cannot be saved to {}: {}", file_.string(),
                 cannotSave_.value_or("the store is not open"));
    }
    return;
  }
  try {
    WriteChanges(db_, pending_, pendingDeleteAll_);
    pending_.clear();
    pendingDeleteAll_ = false;
  } catch (const std::exception& e) {
    // Pending writes stay queued for the next save.
    Log::Error("Preferences: save to {} failed: {}", file_.string(), e.what());
  }
}

}  // namespace Engine
