// Reading what is still readable out of a damaged preferences store (the "prefs" table of
// SqlitePreferences), with plain queries on a read-only connection that never writes the file.
//
// SQLite reads the intact pages of a truncated or partly overwritten file; a scan stops at the
// first page it cannot read. So the rows are found by rowid from both ends of the table, the
// gap between is probed rowid by rowid, and the key index names the rows behind unreadable
// pages (its rowids are probed too, and the keys whose rows stay unreadable are the known
// losses). Each row is read on its own: one that fails is skipped, not the rest.
//
// Bounded: a budget of SQLite virtual-machine steps for the whole salvage (a damaged file can
// make a query walk far), a number of rowids probed, and the bytes of values kept. Running out
// of any ends the salvage with what it has, reported as incomplete.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/preferences.h"

struct sqlite3_stmt;

namespace Engine {

// The `kind` column of the prefs table.
enum class StoredKind : int { Int = 0, Float = 1, String = 2 };

struct SalvageLimits {
  // SQLite's progress callback runs every 1000 steps; about a second of work on a phone.
  std::int64_t maxSteps = 100'000'000;
  int maxProbes = 100'000;
  std::size_t maxBytes = 64u << 20;
};

struct SalvagedPreferences {
  // In rowid order; each key once.
  std::vector<std::pair<std::string, PreferenceValue>> rows;
  // Keys the index lists whose values could not be read.
  std::vector<std::string> lostKeys;
  // Every stored value was read: nothing was lost.
  bool complete = false;
  // What stood in the way, when not complete.
  std::string problem;
};

SalvagedPreferences SalvagePreferences(const std::filesystem::path& file, const SalvageLimits& limits = {});

// One row's (key, kind, value) from three consecutive columns starting at `first`; false for a
// row that holds no readable key or value. A value whose column type does not match its kind is
// kept as what the column holds (logged), so the getter of its kind reports it as damage.
bool DecodePreferenceRow(sqlite3_stmt* stmt, int first, std::string& key, PreferenceValue& value);

// A path as an SQLite URI: the characters a URI gives a meaning are escaped.
std::string SqliteFileUri(const std::filesystem::path& file);

}  // namespace Engine
