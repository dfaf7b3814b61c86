#include "engine/core/sqlite_preferences.h"

#include <sqlite3.h>

#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/core/log.h"

namespace Engine {
namespace {

enum class Kind : int { Int = 0, Float = 1, String = 2 };

// SQLite's own verdict on the file; everything else (permissions, a blocked side file, a
// full disk, a lock) leaves an intact store that must not be set aside.
class StoreError : public std::runtime_error {
 public:
  StoreError(sqlite3* db, int code) : std::runtime_error(sqlite3_errmsg(db)), code_(code & 0xFF) {}
  StoreError(std::string message, int code) : std::runtime_error(std::move(message)), code_(code & 0xFF) {}
  bool IsDamage() const { return code_ == SQLITE_CORRUPT || code_ == SQLITE_NOTADB; }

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

// A path as an SQLite URI: the characters a URI gives a meaning are escaped.
std::string FileUri(const std::filesystem::path& file) {
  std::string uri = "file:";
  for (char c : file.string()) {
    if (c == '%' || c == '?' || c == '#') {
      static constexpr char digits[] = "0123456789ABCDEF";
      uri += '%';
      uri += digits[(static_cast<unsigned char>(c) >> 4) & 0xF];
      uri += digits[static_cast<unsigned char>(c) & 0xF];
    } else {
      uri += c;
    }
  }
  return uri;
}

}  // namespace

SqlitePreferences::SqlitePreferences(std::filesystem::path file) : file_(std::move(file)) {
  std::error_code ec;
  if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
  // A zero-byte file reads as an empty database, which would silently start the game over.
  auto wal = file_;
  wal += "-wal";
  const auto sizeOf = [](const std::filesystem::path& path) {
    std::error_code error;
    const auto size = std::filesystem::is_regular_file(path, error) ? std::filesystem::file_size(path, error) : 0;
    return error ? std::uintmax_t{0} : size;
  };
  if (std::filesystem::is_regular_file(file_, ec) && sizeOf(file_) == 0 && sizeOf(wal) == 0) {
    MoveDamagedAside("the file is empty (zero bytes)");
  }
  std::string problem;
  OpenResult result = TryOpen(false, problem);
  if (result == OpenResult::Damaged) {
    MoveDamagedAside(problem);
    if (!damagedCopy_) {
      cannotSave_ = "the damaged store could not be moved aside";
      Log::Error("Preferences: {}; progress is kept in memory only", *cannotSave_);
      return;
    }
    result = TryOpen(false, problem);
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
                {FileUri(file_) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI}};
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
        Exec(db_, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)");
      }
      ReadAll();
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
    auto* keyText = sqlite3_column_text(select.get(), 0);
    if (!keyText) continue;
    std::string key(reinterpret_cast<const char*>(keyText),
                    static_cast<std::size_t>(sqlite3_column_bytes(select.get(), 0)));
    const int type = sqlite3_column_type(select.get(), 2);
    const auto kind = static_cast<Kind>(sqlite3_column_int(select.get(), 1));
    const bool fits = (kind == Kind::Int && type == SQLITE_INTEGER) ||
                      (kind == Kind::Float && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) ||
                      (kind == Kind::String && (type == SQLITE_TEXT || type == SQLITE_NULL));
    if (!fits) {
      // Kept as what the column holds, so the getter of its kind reports it as damage.
      Log::Warning("Preferences: key '{}' holds a value that does not match its stored kind", key);
    }
    if (type == SQLITE_INTEGER && kind != Kind::Float) {
      values_[key] = static_cast<std::int64_t>(sqlite3_column_int64(select.get(), 2));
    } else if (type == SQLITE_FLOAT || (type == SQLITE_INTEGER && kind == Kind::Float)) {
      values_[key] = sqlite3_column_double(select.get(), 2);
    } else if (type == SQLITE_TEXT || type == SQLITE_NULL) {
      auto* text = sqlite3_column_text(select.get(), 2);
      values_[key] = text ? std::string(reinterpret_cast<const char*>(text),
                                        static_cast<std::size_t>(sqlite3_column_bytes(select.get(), 2)))
                          : std::string();
    } else {
      Log::Warning("Preferences: key '{}' holds a value of no readable type; ignored", key);
    }
  }
  if (rc != SQLITE_DONE) throw StoreError(db_, rc);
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
  Log::Error("Preferences: damaged store ({}) moved to {}; starting with an empty store", why, target.string());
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
    Exec(db_, "BEGIN IMMEDIATE");
    try {
      if (pendingDeleteAll_) Exec(db_, "DELETE FROM prefs");
      Statement upsert(db_,
                       "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
                       "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value");
      Statement remove(db_, "DELETE FROM prefs WHERE key = ?1");
      for (const auto& [key, value] : pending_) {
        sqlite3_stmt* stmt = value ? upsert.get() : remove.get();
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        BindText(stmt, 1, key);
        if (value) {
          if (auto* i = std::get_if<std::int64_t>(&*value)) {
            sqlite3_bind_int(stmt, 2, static_cast<int>(Kind::Int));
            sqlite3_bind_int64(stmt, 3, *i);
          } else if (auto* f = std::get_if<double>(&*value)) {
            sqlite3_bind_int(stmt, 2, static_cast<int>(Kind::Float));
            sqlite3_bind_double(stmt, 3, *f);
          } else {
            sqlite3_bind_int(stmt, 2, static_cast<int>(Kind::String));
            BindText(stmt, 3, std::get<std::string>(*value));
          }
        }
        Step(db_, stmt);
      }
      Exec(db_, "COMMIT");
    } catch (...) {
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
    pending_.clear();
    pendingDeleteAll_ = false;
  } catch (const std::exception& e) {
    // Pending writes stay queued for the next save.
    Log::Error("Preferences: save to {} failed: {}", file_.string(), e.what());
  }
}

}  // namespace Engine
