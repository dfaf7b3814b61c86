// One frame of a scene: component updates, routines waiting a frame, world rects.
#include <benchmark/benchmark.h>

#include "tests/engine/scene/scene_test_support.h"

#include "engine/scene/scene.h"

namespace {

class Ticker final : public Engine::Component {
 public:
  void OnUpdate() override { ++ticks; }
  // Never finishes: it suspends until the next frame after each pass, so every started ticker adds
  // one resume to each measured frame.
  Engine::Routine EveryFrame() {
    for (;;) {
      ++resumes;
      co_await Engine::WaitFrame{};
    }
  }
  int ticks = 0, resumes = 0;
};

// 20 rows of 100 nodes, each with a component; `routines` of them run a frame-by-frame routine.
void BuildScene(Engine::Scene& scene, int routines) {
  int made = 0;
  for (int row = 0; row < 20; ++row) {
    Engine::Node& parent = scene.CreateNode("Row " + std::to_string(row));
    for (int i = 0; i < 100; ++i) {
      auto& ticker = parent.AddChild("Item " + std::to_string(i)).AddComponent<Ticker>();
      // The count runs on across rows, so the routines fill the first rows instead of spreading
      // out: with 500, all tickers of rows 0 to 4 get one and rows 5 to 19 get none.
      if (made++ < routines) ticker.StartRoutine(ticker.EveryFrame());
    }
  }
}

void BM_SceneFrame(benchmark::State& state) {
  Engine::Scene scene;
  BuildScene(scene, static_cast<int>(state.range(0)));
  SceneTest::Frames frames(scene);
  for (auto _ : state) frames.Run();
  state.SetLabel("2000 nodes with a component each");
}
BENCHMARK(BM_SceneFrame)->Arg(0)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_WorldCorners(benchmark::State& state) {
  Engine::Scene scene;
  Engine::Node* node = &scene.Root();
  for (int depth = 0; depth < 8; ++depth) {
    node = &node->AddChild("Level");
    // Every level is rotated, so the corners of the deepest node, which the loop asks for, depend
    // on its own rotation and on those of seven ancestors.
    node->Rect().rotation = 5;
  }
  for (auto _ : state) benchmark::DoNotOptimize(node->Rect().WorldCorners());
  state.SetLabel("8 levels deep");
}
BENCHMARK(BM_WorldCorners);

}  // namespace
