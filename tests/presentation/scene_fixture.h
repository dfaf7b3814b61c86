// A scene driven at a fixed 60 frames per second, with taps through the input system (the real
// pointer path) and a captured log.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/input_system.h"
#include "engine/scene/scene.h"
#include "tests/support/log_capture.h"

namespace PresentationTest {

class SceneFixture : public ::testing::Test {
 protected:
  static constexpr double STEP = 1.0 / 60;

  void Frame() {
    Engine::FrameTime t;
    t.frameCount = ++frames;
    t.time = t.unscaledTime = frames * STEP;
    t.deltaTime = t.unscaledDeltaTime = t.smoothDeltaTime = static_cast<float>(STEP);
    scene.RunFrame(t);
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
  }
  // Runs frames until the scene's time has reached `seconds` since the fixture began.
  void RunUntil(double seconds) {
    while (frames * STEP < seconds - 1e-9) Frame();
  }
  double Now() const { return frames * STEP; }

  Engine::Vec2 CentreOf(Engine::Node& node) { return node.Rect().WorldRect().Center(); }
  void Press(Engine::Node& node) { scene.System<Engine::InputSystem>().PointerDown(CentreOf(node)); }
  void Release(Engine::Node& node) { scene.System<Engine::InputSystem>().PointerUp(CentreOf(node)); }
  void Tap(Engine::Node& node) {
    Press(node);
    Release(node);
  }

  TestSupport::LogCapture log;
  Engine::Scene scene;
  std::uint64_t frames = 0;
};

}  // namespace PresentationTest
