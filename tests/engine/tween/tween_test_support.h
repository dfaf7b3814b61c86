// Shared by the tween tests: a scene driven at 60 fps and a float the tweens animate.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/tween/tweens.h"
#include "tests/engine/scene/scene_test_support.h"

namespace TweenTest {

class TweenFixture : public ::testing::Test {
 public:
  Engine::Scene scene;
  SceneTest::Frames frames{scene};
  Engine::TweenManager& manager = Engine::TweenManager::Of(scene);
  float value = 0;
  std::vector<std::string> events;

  std::uint64_t Frame() const { return scene.Time().frameCount; }
  void Note(const std::string& what) { events.push_back(what + "@" + std::to_string(Frame())); }
  Engine::TweenHandle ValueTo(float to, float duration) {
    return Engine::Tweens::To(
        scene, [this] { return value; }, [this](float v) { value = v; }, to, duration);
  }
};

}  // namespace TweenTest
