// A flushed preference write: what every stored position change of a levels controller costs.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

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

}  // namespace
