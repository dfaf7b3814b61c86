#include "engine/core/sqlite_preferences.h"

#include <sqlite3.h>

#include <stdexcept>
#include <system_error>

#include "engine/core/log.h"

namespace Engine {
namespace {

enum class Kind : int { Int = 0, Float = 1, String = 2 };

class Statement {
 public:
  Statement(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
      throw std::runtime_error(sqlite3_errmsg(db));
    }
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
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::string message = error ? error : sqlite3_errmsg(db);
    sqlite3_free(error);
    throw std::runtime_error(message);
  }
}

void Step(sqlite3* db, sqlite3_stmt* stmt) {
  int rc = sqlite3_step(stmt);
  if (rc != SQLITE_DONE && rc != SQLITE_ROW) throw std::runtime_error(sqlite3_errmsg(db));
}

void BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
  sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

}  // namespace

SqlitePreferences::SqlitePreferences(std::filesystem::path file) : file_(std::move(file)) {
  std::error_code ec;
  if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
  if (!TryOpen()) {
    MoveDamagedAside();
    if (!TryOpen()) {
      Log::Error("Preferences: cannot open {}; progress is kept in memory only", file_.string());
    }
  }
}

SqlitePreferences::~SqlitePreferences() {
  try {
    Save();
  } catch (...) {
  }
  Close();
}

bool SqlitePreferences::TryOpen() {
  Close();
  if (sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    Log::Error("Preferences: open {} failed: {}", file_.string(), db_ ? sqlite3_errmsg(db_) : "out of memory");
    Close();
    return false;
  }
  try {
    sqlite3_busy_timeout(db_, 2000);
    Exec(db_, "PRAGMA journal_mode=WAL");
    Exec(db_, "PRAGMA synchronous=FULL");
    Exec(db_, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)");
    Statement select(db_, "SELECT key, kind, value FROM prefs");
    std::lock_guard lock(mutex_);
    values_.clear();
    int rc;
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
      auto* keyText = sqlite3_column_text(select.get(), 0);
      if (!keyText) continue;
      std::string key(reinterpret_cast<const char*>(keyText),
                      static_cast<std::size_t>(sqlite3_column_bytes(select.get(), 0)));
      switch (static_cast<Kind>(sqlite3_column_int(select.get(), 1))) {
        case Kind::Int: values_[key] = static_cast<std::int64_t>(sqlite3_column_int64(select.get(), 2)); break;
        case Kind::Float: values_[key] = sqlite3_column_double(select.get(), 2); break;
        case Kind::String: {
          auto* text = sqlite3_column_text(select.get(), 2);
          values_[key] = text ? std::string(reinterpret_cast<const char*>(text),
                                            static_cast<std::size_t>(sqlite3_column_bytes(select.get(), 2)))
                              : std::string();
          break;
        }
        default: Log::Warning("Preferences: key '{}' has an unknown kind; ignored", key);
      }
    }
    if (rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
    return true;
  } catch (const std::exception& e) {
    Log::Error("Preferences: {} is not a readable store: {}", file_.string(), e.what());
    Close();
    return false;
  }
}

void SqlitePreferences::Close() {
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

void SqlitePreferences::MoveDamagedAside() {
  std::error_code ec;
  std::filesystem::path target;
  for (int n = 0;; ++n) {
    target = file_;
    target += n == 0 ? ".damaged" : ".damaged." + std::to_string(n);
    if (!std::filesystem::exists(target, ec)) break;
  }
  std::filesystem::rename(file_, target, ec);
  for (const char* suffix : {"-wal", "-shm"}) {
    auto side = file_;
    side += suffix;
    auto sideTarget = target;
    sideTarget += suffix;
    std::filesystem::rename(side, sideTarget, ec);
  }
  damagedCopy_ = target;
  Log::Error("Preferences: damaged store moved to {}; starting with an empty store", target.string());
}

bool SqlitePreferences::HasPendingWrites() const {
  std::lock_guard lock(mutex_);
  return pendingDeleteAll_ || !pending_.empty();
}

void SqlitePreferences::OnChanged(const std::string& key, const PreferenceValue* value) {
  if (value) pending_[key] = *value;
  else pending_[key] = std::nullopt;
}

void SqlitePreferences::OnDeletedAll() {
  pending_.clear();
  pendingDeleteAll_ = true;
}

void SqlitePreferences::OnSave() {
  if (!db_ || (!pendingDeleteAll_ && pending_.empty())) return;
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
