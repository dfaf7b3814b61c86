// One software-rendered frame of the game-like showcase canvas, headless.
#include <benchmark/benchmark.h>

#include "engine/render/headless_platform.h"
#include "tests/engine/render/showcase_scene.h"

namespace {

void BM_SoftwareFrame(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  Engine::Scene scene;
  TestScenes::BuildShowcase(scene);
  Engine::HeadlessPlatform platform(width, height);
  platform.Render(scene);  // textures and glyphs made once, as after the first frame
  for (auto _ : state) {
    platform.Render(scene);
    benchmark::ClobberMemory();
  }
  state.counters["draw_calls"] = platform.GetRenderer().DrawCalls();
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SoftwareFrame)->Args({1080, 1920})->Args({540, 960})->Unit(benchmark::kMillisecond);

}  // namespace
