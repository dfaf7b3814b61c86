// The solver and the difficulty measure over the whole shipped standart asset.
#include <filesystem>

#include <benchmark/benchmark.h>

#include "tools/levels/difficulty.h"
#include "tools/levels/level_description.h"
#include "tools/levels/level_generator.h"
#include "tools/levels/solver.h"

namespace {

using namespace Lumivar::Levels;

// The asset is read and parsed on the first call only, and later calls return the same vector.
// Both benchmarks call this before their loops, which keeps file access out of the measured time.
const std::vector<LevelDescription>& StandartLevels() {
  static const std::vector<LevelDescription> levels = ParseLevelsText(
      ReadTextFile(std::filesystem::path(LUMIVAR_SOURCE_DIR) / "assets" / "levels" / "standart_levels.txt"));
  return levels;
}

void SolveStandartAsset(benchmark::State& state) {
  const auto& levels = StandartLevels();
  std::size_t states = 0;
  std::size_t solved = 0;
  for (auto _ : state) {
    for (const LevelDescription& level : levels) {
      const SolveResult result = Solve(level);
      // Adds up over all passes, so the counter below divides by passes times levels: 30,000
      // states in 3 passes over 100 levels would give 100 per level.
      states += result.statesVisited;
      solved += result.status == SolveStatus::Solved ? 1 : 0;
      benchmark::DoNotOptimize(result.moves.data());
    }
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["levels/s"] =
      benchmark::Counter(runs * static_cast<double>(levels.size()), benchmark::Counter::kIsRate);
  state.counters["states/level"] = static_cast<double>(states) / (runs * static_cast<double>(levels.size()));
  // Solved levels per pass; a value below the number of levels means that some searches ended with
  // another status.
  state.counters["solved"] = static_cast<double>(solved) / runs;
}
BENCHMARK(SolveStandartAsset)->Unit(benchmark::kMillisecond);

void MeasureStandartAsset(benchmark::State& state) {
  const auto& levels = StandartLevels();
  for (auto _ : state) {
    for (const LevelDescription& level : levels) benchmark::DoNotOptimize(MeasureDifficulty(level).score);
  }
  state.counters["levels/s"] =
      benchmark::Counter(static_cast<double>(state.iterations() * levels.size()), benchmark::Counter::kIsRate);
}
BENCHMARK(MeasureStandartAsset)->Unit(benchmark::kMillisecond);

// One sixteen-flask level at a time, by colour count, to show how the search grows with the board.
void SolveRandomDeal(benchmark::State& state) {
  // The argument is both the seed and the colour count, so each colour count has its own
  // repeatable set of deals.
  LevelRandom random(static_cast<std::uint64_t>(state.range(0)));
  std::vector<LevelDescription> deals;
  for (int deal = 0; deal < 32; ++deal) deals.push_back(DealLevel(static_cast<int>(state.range(0)), 2, 4, random));
  std::size_t index = 0;
  std::size_t states = 0;
  for (auto _ : state) {
    // Cycles through the 32 prepared deals, the 33rd iteration taking the first again. A run of
    // fewer than 32 iterations covers only the first deals, and the average below is per
    // iteration, not per deal.
    const SolveResult result = Solve(deals[index++ % deals.size()]);
    states += result.statesVisited;
  }
  state.counters["states/level"] = static_cast<double>(states) / static_cast<double>(state.iterations());
}
BENCHMARK(SolveRandomDeal)->Arg(6)->Arg(10)->Arg(14)->Unit(benchmark::kMicrosecond);

}  // namespace
