// Per-frame costs of the canvas that do not draw: laying out a board and hit-testing a tap; and
// a frame of three captions drawn alone (0) or as one size group (1), against each other.
#include <benchmark/benchmark.h>

#include "engine/input/input_system.h"
#include "engine/render/headless_platform.h"
#include "engine/ui/text.h"
#include "tests/engine/render/showcase_scene.h"

namespace {

void BM_LayoutRow(benchmark::State& state) {
  Engine::Scene scene;
  Engine::Node& row = scene.CreateNode("Row");
  row.Rect().SetFixed({0.5f, 0.5f}, {1000, 400});
  auto& layout = row.AddComponent<Engine::HorizontalLayoutGroup>();
  layout.spacing = 10;
  // The row does not grow with the cell count. At their set width, 8 cells need 8 * 40 + 7 * 10 =
  // 390 of the 1000 units, while 64 need 64 * 40 + 63 * 10 = 3190 and do not fit.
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

void BM_CaptionRowFrame(benchmark::State& state) {
  Engine::Scene scene;
  Engine::HeadlessPlatform platform(540, 960);
  std::vector<Engine::Handle<Engine::Text>> group;
  const char* words[] = {"Coups", "Annulations restantes", "Record"};
  for (int i = 0; i < 3; ++i) {
    Engine::Node& node = scene.CreateNode(words[i]);
    // Centres at -305, 0 and 305 with a width of 300 leave a gap of 5 between neighbours.
    node.Rect().SetFixed({0.5f, 0.5f}, {300, 66}, {(i - 1) * 305.0f, 0});
    auto& text = node.AddComponent<Engine::Text>();
    text.text = words[i];
    text.fontSize = 30;
    text.minFontSize = 18;
    text.bestFit = true;
    text.wrap = false;
    group.push_back(Engine::HandleOf(text));
  }
  // Each caption gets the whole list, itself included, so this waits until the loop above has
  // filled it; assigned inside that loop, the first caption would get a group of one.
  if (state.range(0) == 1)
    for (auto& text : group) text->sizeGroup = group;
  // No frame is rendered beforehand, so the first iteration also pays for what the platform makes
  // once.
  for (auto _ : state) platform.Render(scene);
}
BENCHMARK(BM_CaptionRowFrame)->Arg(0)->Arg(1);

}  // namespace
