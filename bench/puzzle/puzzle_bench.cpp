// Costs of the puzzle model on the paths the game takes every move and every level start.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <limits>
#include <string>

#include "flow/config/config.h"
#include "puzzle/level.h"
#include "puzzle/level_json.h"
#include "puzzle/level_provider.h"
#include "puzzle/level_utils.h"

namespace {

using namespace Lumivar;

// A seeded linear congruential generator: the same seed gives the same sequence, so every run
// measures the same levels.
class FixedRandom : public IRandomSource {
 public:
  explicit FixedRandom(std::uint64_t seed) : state(seed) {}
  int Range(int minInclusive, int maxExclusive) override {
    // An empty or reversed range returns its lower bound without advancing the state, which also
    // keeps a zero out of the modulo below: Range(3, 3) is 3.
    if (maxExclusive <= minInclusive) return minInclusive;
    // Range(2, 6) takes the remainder by 4, from 0 to 3, and so returns 2 to 5.
    return minInclusive + static_cast<int>(Next() % static_cast<std::uint64_t>(maxExclusive - minInclusive));
  }
  float Value() override { return static_cast<float>(Next() >> 40) / static_cast<float>(1 << 24); }

 private:
  std::uint64_t Next() {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    // The lowest bits of such a generator repeat after short periods, so they are dropped. The
    // multiplication above wraps modulo 2^64, which is well defined for unsigned values.
    return state >> 11;
  }
  std::uint64_t state;
};

// 12 filled flasks of capacity 4 and two empty ones, as a standard level.
std::vector<FlaskData> StandartLevel() {
  FixedRandom random(2024);
  return LevelUtils::LoadWithGeneration(14, Config::STANDART_SEGMENTS_COUNT, 12, random);
}

void BM_PourAndUndo(benchmark::State& state) {
  Level level(StandartLevel());
  level.SetUndoCount(std::numeric_limits<int>::max());
  const FlaskPtr from = level.Flasks()[0];
  // Flask 12 is the first empty one, so the pour has room, and the undo puts the board back for
  // the next iteration.
  const FlaskPtr to = level.Flasks()[12];
  for (auto _ : state) {
    benchmark::DoNotOptimize(level.TryMoveWater(from, to));
    benchmark::DoNotOptimize(level.TryUndoStep());
  }
}
BENCHMARK(BM_PourAndUndo);

// A 14-flask level with 100 recorded moves: a run shuttled between the two empty flasks.
std::unique_ptr<Level> LevelWithHistory() {
  auto level = std::make_unique<Level>(StandartLevel());
  const auto& flasks = level->Flasks();
  level->TryMoveWater(flasks[0], flasks[12]);
  // The opening pour is move 0 and the loop adds 99. Odd moves go from 12 to 13 and even ones
  // back, so the target is empty each time and the run ends in flask 13.
  for (int move = 1; move < 100; ++move) {
    if (move % 2 == 1) {
      level->TryMoveWater(flasks[12], flasks[13]);
    } else {
      level->TryMoveWater(flasks[13], flasks[12]);
    }
  }
  return level;
}

void BM_SaveJsonResume(benchmark::State& state) {
  const auto level = LevelWithHistory();
  const auto initial = level->InitialData();
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string json = ToJson(level->GetSaveData());
    Level resumed(initial, SaveDataFromJson(json));
    bytes = json.size();
    benchmark::DoNotOptimize(resumed.Flasks().data());
  }
  state.counters["json_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SaveJsonResume);

void BM_SaveJsonOnly(benchmark::State& state) {
  // The same level as in BM_SaveJsonResume, so the difference between the two is the cost of
  // parsing and rebuilding.
  const auto level = LevelWithHistory();
  for (auto _ : state) benchmark::DoNotOptimize(ToJson(level->GetSaveData()));
}
BENCHMARK(BM_SaveJsonOnly);

void BM_GetLevelByIndex(benchmark::State& state) {
  Level::SaveData data;
  data.Flasks = StandartLevel();
  const std::string stored = ToJson(data);
  // The Flasks array of the stored form is exactly a level description line.
  const auto begin = stored.find('[');
  // Relies on ToJson writing UndoHistory straight after Flasks; the cut ends before the comma,
  // leaving only the array.
  const auto end = stored.find(",\"UndoHistory\"");
  const std::string line = stored.substr(begin, end - begin);
  // Both lines hold the same level, so the parsing work does not depend on which one the index
  // selects.
  DefaultLevelProvider provider(line + "\n" + line + "\n");
  for (auto _ : state) benchmark::DoNotOptimize(provider.GetLevelByIndex(1));
  state.counters["line_bytes"] = static_cast<double>(line.size());
}
BENCHMARK(BM_GetLevelByIndex);

void BM_Generate(benchmark::State& state) {
  // Created outside the loop, so iterations generate different levels, in the same order on every
  // run.
  FixedRandom random(7);
  for (auto _ : state) benchmark::DoNotOptimize(LevelUtils::LoadWithGeneration(14, 4, 12, random));
}
BENCHMARK(BM_Generate);

}  // namespace
