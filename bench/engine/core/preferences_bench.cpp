// A flushed preference write: what every stored position change of a levels controller costs.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <sqlite3.h>

#include <fstream>

#include "engine/core/preferences_salvage.h"
#include "engine/core/sqlite_preferences.h"

namespace {

std::filesystem::path BenchFile() {
  auto dir = std::filesystem::temp_directory_path() / "lumivar-bench-prefs";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir / "prefs.sqlite";
}

void BM_FlushedIntWrite(benchmark::State& state) {
  Engine::SqlitePreferences prefs(BenchFile());
  std::int64_t value = 0;
  for (auto _ : state) {
    prefs.SetInt("globalLevelId", ++value);
    prefs.Save();
  }
}
BENCHMARK(BM_FlushedIntWrite)->Unit(benchmark::kMicrosecond);

void BM_FlushedSavedLevelWrite(benchmark::State& state) {
  Engine::SqlitePreferences prefs(BenchFile());
  std::string level(3000, 'x');  // about a 14-flask level with a long undo history
  std::size_t n = 0;
  for (auto _ : state) {
    // A new value each time: SQLite skips writing a cell whose content did not change.
    level[n++ % level.size()] ^= 1;
    prefs.SetString("SavedLevel", level);
    prefs.Save();
  }
}
BENCHMARK(BM_FlushedSavedLevelWrite)->Unit(benchmark::kMicrosecond);

void BM_UnflushedRead(benchmark::State& state) {
  Engine::SqlitePreferences prefs(BenchFile());
  prefs.SetInt("currentLevelId", 7);
  for (auto _ : state) benchmark::DoNotOptimize(prefs.GetInt("currentLevelId"));
}
BENCHMARK(BM_UnflushedRead);

// A long-played store: 320 values, about 100 KB.
std::filesystem::path LongPlayedStore() {
  const auto file = BenchFile();
  Engine::SqlitePreferences prefs(file);
  for (int i = 0; i < 320; ++i) prefs.SetString("achievement.data." + std::to_string(i), std::string(260, 'a'));
  prefs.SetInt("globalLevelId", 512);
  return file;
}

// Opening at start: the table read and the integrity check that catches damage early.
void BM_OpenLongPlayedStore(benchmark::State& state) {
  const auto file = LongPlayedStore();
  for (auto _ : state) {
    Engine::SqlitePreferences prefs(file);
    benchmark::DoNotOptimize(prefs.GetInt("globalLevelId"));
  }
}
BENCHMARK(BM_OpenLongPlayedStore)->Unit(benchmark::kMicrosecond);

// The baseline: the same file opened and read without the check.
void BM_OpenLongPlayedStoreUnchecked(benchmark::State& state) {
  const auto file = LongPlayedStore();
  for (auto _ : state) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; SELECT key, kind, value FROM prefs", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
}
BENCHMARK(BM_OpenLongPlayedStoreUnchecked)->Unit(benchmark::kMicrosecond);

// Reading what survives of a long-played store with a page in its middle overwritten.
void BM_SalvageDamagedStore(benchmark::State& state) {
  const auto file = LongPlayedStore();
  {
    std::fstream io(file, std::ios::in | std::ios::out | std::ios::binary);
    io.seekp(static_cast<std::streamoff>(std::filesystem::file_size(file) / 2));
    io << std::string(4096, 'Z');
  }
  for (auto _ : state) benchmark::DoNotOptimize(Engine::SalvagePreferences(file).rows.size());
}
BENCHMARK(BM_SalvageDamagedStore)->Unit(benchmark::kMicrosecond);

}  // namespace
