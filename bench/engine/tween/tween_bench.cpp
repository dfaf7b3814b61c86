// One frame of 2,000 nodes with a component each while 500 tweens run (moves, scales, fades
// of a float), the load of a busy board with its pour animations.
#include <benchmark/benchmark.h>

#include "tests/engine/scene/scene_test_support.h"

#include "engine/tween/tweens.h"

namespace {

class Ticker final : public Engine::Component {
 public:
  void OnUpdate() override { ++ticks; }
  int ticks = 0;
};

void BM_FrameWithTweens(benchmark::State& state) {
  Engine::Scene scene;
  std::vector<Engine::Node*> nodes;
  for (int row = 0; row < 20; ++row) {
    Engine::Node& parent = scene.CreateNode("Row " + std::to_string(row));
    for (int i = 0; i < 100; ++i) {
      Engine::Node& node = parent.AddChild("Item " + std::to_string(i));
      node.AddComponent<Ticker>();
      nodes.push_back(&node);
    }
  }
  const int tweens = static_cast<int>(state.range(0));
  std::vector<float> values(static_cast<std::size_t>(tweens));
  for (int i = 0; i < tweens; ++i) {
    Engine::Node& node = *nodes[static_cast<std::size_t>(i) * 4 % nodes.size()];
    float* value = &values[static_cast<std::size_t>(i)];
    // Endless so every measured frame has all of them running.
    switch (i % 3) {
      case 0:
        Engine::Tweens::Move(node, {900, 1500}, 0.5f).SetLoops(-1, Engine::LoopType::Yoyo);
        break;
      case 1:
        Engine::Tweens::Scale(node, 0.75f, 0.3f).SetEase(Engine::Ease::InQuint).SetLoops(-1, Engine::LoopType::Yoyo);
        break;
      default:
        Engine::Tweens::To(
            scene, [value] { return *value; }, [value](float v) { *value = v; }, 1, 0.25f)
            .SetLoops(-1, Engine::LoopType::Restart);
    }
  }
  SceneTest::Frames frames(scene);
  for (auto _ : state) frames.Run();
  state.counters["tweens"] = static_cast<double>(Engine::TweenManager::Of(scene).ActiveCount());
  state.SetLabel("2000 nodes");
}
BENCHMARK(BM_FrameWithTweens)->Arg(0)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace
