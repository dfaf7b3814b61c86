/*
 * Recovers rows from a damaged store in two stages: first it gathers rowids, then it reads each
 * row by its rowid. The rowids come from the key index, from ordered scans of the table and from
 * probes between them, and meet in one set. A shared step budget is charged by the progress
 * callback and by Step, and once it is spent the remaining loops wind down with what they have.
 * SalvagePreferences opens the connection and runs a Salvager on it, trying a second way of
 * opening if the first cannot read the table list.
 */
#include "engine/core/preferences_salvage.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <set>

#include "engine/core/log.h"

namespace Engine {
namespace {

// A value longer than this is read as damage rather than allocated.
constexpr int MAX_VALUE_BYTES = 16 << 20;
// Both the interval of SQLite's progress callback and the flat price of one Step call.
constexpr int STEPS_PER_CALLBACK = 100;

class Query {
 public:
  // A statement that cannot be prepared leaves stmt_ null, which on a damaged file is an expected
  // result. Callers test the object before stepping it.
  Query(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
      sqlite3_finalize(stmt_);
      stmt_ = nullptr;
    }
  }
  ~Query() { sqlite3_finalize(stmt_); }
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;
  explicit operator bool() const { return stmt_ != nullptr; }
  sqlite3_stmt* get() const { return stmt_; }
  // SQLite refuses new bindings on a statement that has been stepped and not reset, so this must
  // come before each rebinding.
  void Restart() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

// Once set, spent stays set, so every later Charge on the same budget fails too.
struct Budget {
  std::int64_t stepsLeft;
  bool spent = false;
};

// Reaching exactly zero already counts as spent: with 200 steps left, the first charge of 100
// succeeds and the second fails.
bool Charge(Budget& budget, std::int64_t steps) {
  budget.stepsLeft -= steps;
  if (budget.stepsLeft <= 0) budget.spent = true;
  return !budget.spent;
}

// A nonzero result makes SQLite abort the running statement with SQLITE_INTERRUPT, which stops
// even a query that walks far without yielding a row.
int OnProgress(void* context) { return Charge(*static_cast<Budget*>(context), STEPS_PER_CALLBACK) ? 0 : 1; }

// Where one ordered rowid scan got to before it ended or met an unreadable page.
struct Scan {
  // True only when the statement ran to SQLITE_DONE; an error, a spent budget or a failed prepare
  // leaves it false.
  bool clean = false;
  std::optional<std::int64_t> last;
};

bool HasNul(const unsigned char* text, int bytes) {
  return text && std::memchr(text, 0, static_cast<std::size_t>(bytes)) != nullptr;
}

// A row read off a damaged page can be part real, part zeros (a page cut short by truncation
// reads as zeros past the end) or garbage: only what the store itself could have written counts.
bool Plausible(sqlite3_stmt* stmt) {
  // Types are asked for before any text is fetched, because SQLite leaves a column's type
  // undefined after a conversion.
  const int kindType = sqlite3_column_type(stmt, 1);
  const auto kind = sqlite3_column_int64(stmt, 1);
  const int type = sqlite3_column_type(stmt, 2);
  if (sqlite3_column_type(stmt, 0) != SQLITE_TEXT || kindType != SQLITE_INTEGER) return false;
  if (HasNul(sqlite3_column_text(stmt, 0), sqlite3_column_bytes(stmt, 0))) return false;
  switch (kind) {
    case static_cast<int>(StoredKind::Int):
      return type == SQLITE_INTEGER;
    case static_cast<int>(StoredKind::Float):
      // A whole number may be held as an integer; DecodePreferenceRow reads it back as a double
      // for this kind.
      return type == SQLITE_FLOAT || type == SQLITE_INTEGER;
    case static_cast<int>(StoredKind::String):
      // A NULL value is refused here, although DecodePreferenceRow alone would turn it into empty
      // text: in a damaged row it is no evidence of a real value.
      return type == SQLITE_TEXT && !HasNul(sqlite3_column_text(stmt, 2), sqlite3_column_bytes(stmt, 2));
    default:
      return false;
  }
}

class Salvager {
 public:
  Salvager(sqlite3* db, const SalvageLimits& limits, Budget& budget, SalvagedPreferences& out)
      : db_(db), limits_(limits), budget_(budget), out_(out) {}

  // False when not even the table list can be read through this connection.
  bool Run() {
    // count(*) yields one row even when nothing matches, so anything but a row means that the
    // schema itself could not be read.
    Query schema(db_, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'prefs'");
    if (!schema || Step(schema.get()) != SQLITE_ROW) {
      out_.problem = std::string("the table list cannot be read: ") + sqlite3_errmsg(db_);
      return false;
    }
    if (sqlite3_column_int(schema.get(), 0) == 0) {
      // In a damaged file the table list itself may be what was lost.
      out_.problem = "the table list names no table";
      // The result stays incomplete, but true tells the caller that this connection was readable,
      // so no other way of opening is tried.
      return true;
    }
    ReadIndex();
    // NOT INDEXED keeps the scan on the table's own tree, so a clean end speaks for the table's
    // pages and not for those of the key index.
    const Scan forward = ScanRowids("SELECT rowid FROM prefs NOT INDEXED WHERE rowid >= ?1 ORDER BY rowid",
                                    std::numeric_limits<std::int64_t>::min());
    if (!forward.clean) {
      const Scan backward = ScanRowids("SELECT rowid FROM prefs NOT INDEXED WHERE rowid <= ?1 ORDER BY rowid DESC",
                                       std::numeric_limits<std::int64_t>::max());
      ProbeGap(forward, backward);
    }
    // The index can name rows that neither scan nor probe reached, so its rowids join the set
    // before the rows are read.
    for (const auto& [key, rowid] : indexed_) rowids_.insert(rowid);
    ReadRows();
    for (const auto& [key, rowid] : indexed_) {
      if (!keys_.count(key)) out_.lostKeys.push_back(key);
    }
    const bool stopped = budget_.spent || probesOut_ || bytesOut_;
    // Either of two proofs is enough: the table was walked to its end and each row found was read,
    // or the index was walked to its end and each key it lists was read. So a table scan broken by
    // a bad page can still end complete if a clean index lists five keys and all five came back.
    out_.complete = !stopped && ((forward.clean && failedRows_ == 0) || (indexClean_ && out_.lostKeys.empty()));
    if (!out_.complete) out_.problem = Problem(forward.clean);
    return true;
  }

 private:
  // Each row a statement yields costs at least a short run of the machine.
  int Step(sqlite3_stmt* stmt) {
    // Charging here as well covers many short statements, each of which may finish before the
    // progress callback is due.
    if (!Charge(budget_, STEPS_PER_CALLBACK)) return SQLITE_INTERRUPT;
    return sqlite3_step(stmt);
  }

  // The key index, a tree of its own: it names rows that sit behind a damaged table page.
  void ReadIndex() {
    Query forward(db_, "SELECT key, rowid FROM prefs INDEXED BY sqlite_autoindex_prefs_1 ORDER BY key");
    // INDEXED BY makes the prepare fail when that index is missing or unusable. The salvage then
    // goes on with rowids from the table alone.
    if (!forward) return;
    indexClean_ = CollectIndex(forward);
    if (indexClean_) return;
    Query backward(db_, "SELECT key, rowid FROM prefs INDEXED BY sqlite_autoindex_prefs_1 ORDER BY key DESC");
    // Walking from the other end collects keys beyond the damage. Its result is not stored, so
    // indexClean_ stays false.
    if (backward) CollectIndex(backward);
  }

  bool CollectIndex(Query& query) {
    int rc;
    while ((rc = Step(query.get())) == SQLITE_ROW) {
      const auto* key = sqlite3_column_text(query.get(), 0);
      if (!key || sqlite3_column_type(query.get(), 1) != SQLITE_INTEGER) continue;
      // emplace keeps the first rowid seen for a key, so the backward walk adds missing keys
      // without replacing any.
      indexed_.emplace(std::string(reinterpret_cast<const char*>(key),
                                   static_cast<std::size_t>(sqlite3_column_bytes(query.get(), 0))),
                       sqlite3_column_int64(query.get(), 1));
    }
    return rc == SQLITE_DONE;
  }

  Scan ScanRowids(const char* sql, std::int64_t from) {
    Scan scan;
    Query query(db_, sql);
    if (!query) return scan;
    sqlite3_bind_int64(query.get(), 1, from);
    int rc;
    while ((rc = Step(query.get())) == SQLITE_ROW) {
      scan.last = sqlite3_column_int64(query.get(), 0);
      // Rowids are kept as they arrive, so those read before an error still count.
      rowids_.insert(*scan.last);
    }
    scan.clean = rc == SQLITE_DONE;
    return scan;
  }

  // Between the last rowid read from the front and the last read from the back, each rowid is
  // sought on its own: a seek reaches a readable page past an unreadable one.
  void ProbeGap(const Scan& forward, const Scan& backward) {
    // If the scans stopped at 40 and 90, the gap is 41 to 89. Without any row from the front,
    // probing starts at 1.
    std::int64_t next = forward.last ? *forward.last + 1 : 1;
    std::int64_t end;
    if (backward.last) {
      end = *backward.last - 1;
    } else if (!indexed_.empty()) {
      // With nothing read from the back, the highest rowid in the index bounds the search, and
      // never below next.
      end = next;
      for (const auto& [key, rowid] : indexed_) end = std::max(end, rowid);
    } else {
      // Neither end nor index gives a bound, so the window is as wide as the probe limit, cut
      // short where adding it would overflow the rowid range.
      const std::int64_t room = std::numeric_limits<std::int64_t>::max() - next;
      end = next + std::min<std::int64_t>(room, limits_.maxProbes);
    }
    Query probe(db_, "SELECT rowid FROM prefs NOT INDEXED WHERE rowid >= ?1 AND rowid <= ?2 ORDER BY rowid");
    if (!probe) return;
    while (next <= end && !budget_.spent) {
      // The limit counts queries, not rows: one probe may return a long run of readable rows.
      if (probes_++ >= limits_.maxProbes) {
        probesOut_ = true;
        return;
      }
      probe.Restart();
      sqlite3_bind_int64(probe.get(), 1, next);
      sqlite3_bind_int64(probe.get(), 2, end);
      std::optional<std::int64_t> last;
      int rc;
      while ((rc = Step(probe.get())) == SQLITE_ROW) {
        last = sqlite3_column_int64(probe.get(), 0);
        rowids_.insert(*last);
      }
      // The query reached the end of the gap without an error, so nothing is left to seek.
      if (rc == SQLITE_DONE) return;
      if (last && *last == std::numeric_limits<std::int64_t>::max()) return;
      // After an error the search resumes behind the last row read, or one rowid further if none
      // was. In a gap of 41 to 89 with 41 to 50 unreadable, ten probes fail one by one; the next
      // starts at 51 and, if it breaks after 60, is followed by one at 61.
      next = last ? *last + 1 : next + 1;
    }
  }

  void ReadRows() {
    Query row(db_, "SELECT key, kind, value FROM prefs NOT INDEXED WHERE rowid = ?1");
    if (!row) return;
    // The set is ordered, so rows come out by ascending rowid, and of two rows with the same key
    // the lower rowid wins.
    for (const std::int64_t rowid : rowids_) {
      if (budget_.spent) return;
      row.Restart();
      sqlite3_bind_int64(row.get(), 1, rowid);
      std::string key;
      PreferenceValue value;
      // The order matters: columns may be read only after a row was returned, and Plausible
      // rejects damage before decoding. A rowid that the index names but the table lacks also
      // counts as failed.
      if (Step(row.get()) != SQLITE_ROW || !Plausible(row.get()) || !DecodePreferenceRow(row.get(), 0, key, value)) {
        ++failedRows_;
        continue;
      }
      if (!keys_.insert(key).second) {
        Log::Warning("Preferences: the damaged store holds '{}' twice; the first is kept", key);
        continue;
      }
      // Numbers are counted as 8 bytes, text by its length, and the key is added to both.
      bytes_ += key.size() + (std::holds_alternative<std::string>(value) ? std::get<std::string>(value).size() : 8);
      if (bytes_ > limits_.maxBytes) {
        bytesOut_ = true;
        return;
      }
      out_.rows.emplace_back(std::move(key), std::move(value));
    }
  }

  std::string Problem(bool tableClean) const {
    if (budget_.spent) return "the salvage ran out of time";
    if (probesOut_) return "too many unreadable rows to look through";
    if (bytesOut_) return "the readable values exceed what is kept";
    if (!tableClean) return "part of the table is unreadable";
    // Reached only with a cleanly scanned table and no limit hit, so at least one row has failed.
    return std::to_string(failedRows_) + " rows are unreadable";
  }

  sqlite3* db_;
  const SalvageLimits& limits_;
  Budget& budget_;
  SalvagedPreferences& out_;
  std::map<std::string, std::int64_t> indexed_;
  bool indexClean_ = false;
  std::set<std::int64_t> rowids_;
  std::set<std::string> keys_;
  int probes_ = 0;
  int failedRows_ = 0;
  std::size_t bytes_ = 0;
  bool probesOut_ = false;
  bool bytesOut_ = false;
};

}  // namespace

std::string SqliteFileUri(const std::filesystem::path& file) {
  std::string uri = "file:";
  for (char c : file.string()) {
    if (c == '%' || c == '?' || c == '#') {
      static constexpr char digits[] = "0123456789ABCDEF";
      uri += '%';
      // The cast to unsigned keeps the shift free of sign bits. A question mark, 0x3F, becomes
      // %3F; left alone, it would end the file name and start the URI's parameters.
      uri += digits[(static_cast<unsigned char>(c) >> 4) & 0xF];
      uri += digits[static_cast<unsigned char>(c) & 0xF];
    } else {
      uri += c;
    }
  }
  return uri;
}

bool DecodePreferenceRow(sqlite3_stmt* stmt, int first, std::string& key, PreferenceValue& value) {
  const auto* keyText = sqlite3_column_text(stmt, first);
  if (!keyText) return false;
  key.assign(reinterpret_cast<const char*>(keyText), static_cast<std::size_t>(sqlite3_column_bytes(stmt, first)));
  const int valueColumn = first + 2;
  // The column's actual type, not the kind, decides what is stored. Kind Int over text gives a
  // string, kind Float over the integer 3 gives 3.0, NULL gives empty text, and a blob is refused.
  // The key is already assigned when a blob makes this return false.
  const int type = sqlite3_column_type(stmt, valueColumn);
  const auto kind = static_cast<StoredKind>(sqlite3_column_int(stmt, first + 1));
  const bool fits = (kind == StoredKind::Int && type == SQLITE_INTEGER) ||
                    (kind == StoredKind::Float && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) ||
                    (kind == StoredKind::String && (type == SQLITE_TEXT || type == SQLITE_NULL));
  if (!fits) Log::Warning("Preferences: key '{}' holds a value that does not match its stored kind", key);
  if (type == SQLITE_INTEGER && kind != StoredKind::Float) {
    value = static_cast<std::int64_t>(sqlite3_column_int64(stmt, valueColumn));
  } else if (type == SQLITE_FLOAT || (type == SQLITE_INTEGER && kind == StoredKind::Float)) {
    value = sqlite3_column_double(stmt, valueColumn);
  } else if (type == SQLITE_TEXT || type == SQLITE_NULL) {
    const auto* text = sqlite3_column_text(stmt, valueColumn);
    value = text ? std::string(reinterpret_cast<const char*>(text),
                               static_cast<std::size_t>(sqlite3_column_bytes(stmt, valueColumn)))
                 : std::string();
  } else {
    Log::Warning("Preferences: key '{}' holds a value of no readable type; ignored", key);
    return false;
  }
  return true;
}

SalvagedPreferences SalvagePreferences(const std::filesystem::path& file, const SalvageLimits& limits) {
  SalvagedPreferences out;
  // As SQLite reads a live store (its journal included), then the main file alone.
  const std::pair<std::string, int> attempts[] = {
      {file.string(), SQLITE_OPEN_READONLY},
      {SqliteFileUri(file) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI}};
  for (const auto& [name, flags] : attempts) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(name.c_str(), &db, flags | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) {
      // The message belongs to the handle, which SQLite usually supplies even when opening fails,
      // so it is copied before the close.
      out.problem = db ? sqlite3_errmsg(db) : "out of memory";
      sqlite3_close_v2(db);
      continue;
    }
    // A truncated file is shorter than its header says; SQLite reads the pages it has only
    // with this set. The connection is read-only: nothing is ever written.
    sqlite3_exec(db, "PRAGMA writable_schema = ON", nullptr, nullptr, nullptr);
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, MAX_VALUE_BYTES);
    // Each attempt starts with the full step allowance. The handler keeps this object's address,
    // so the connection must be closed before the budget goes out of scope.
    Budget budget{limits.maxSteps};
    sqlite3_progress_handler(db, STEPS_PER_CALLBACK, OnProgress, &budget);
    // Drops the problem noted by an earlier attempt, so the result describes this one alone.
    out = {};
    const bool read = Salvager(db, limits, budget, out).Run();
    sqlite3_close_v2(db);
    if (read) break;
  }
  return out;
}

}  // namespace Engine
