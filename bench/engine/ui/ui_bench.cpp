// Per-frame costs of the canvas that do not draw: laying out a board and hit-testing a tap.
#include <benchmark/benchmark.h>

#include "engine/input/input_system.h"
#include "tests/engine/render/showcase_scene.h"

namespace {

void BM_LayoutRow(benchmark::State& state) {
  Engine::Scene scene;
  Engine::Node& row = scene.CreateNode("Row");
  row.Rect().SetFixed({0.5f, 0.5f}, {1000, 400});
  auto& layout = row.AddComponent<Engine::HorizontalLayoutGroup>();
  layout.spacing = 10;
  for (int i = 0; i < state.range(0); ++i) scene.CreateNode("Cell", &row).Rect().sizeDelta = {40, 100};
  for (auto _ : state) layout.SetLayoutNow();
}
BENCHMARK(BM_LayoutRow)->Arg(8)->Arg(64);

void BM_HitTestShowcase(benchmark::State& state) {
  Engine::Scene scene;
  TestScenes::BuildShowcase(scene, false);
  auto& input = scene.System<Engine::InputSystem>();
  for (auto _ : state) benchmark::DoNotOptimize(input.HandlerAt({540, 180}));
}
BENCHMARK(BM_HitTestShowcase);

}  // namespace
