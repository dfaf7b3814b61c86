// Shared by the scene tests: a component that records its hooks, and a fixed-step frame driver.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/scene.h"

namespace SceneTest {

using Journal = std::vector<std::string>;

class Recorder : public Engine::Component {
 public:
  // The journal is held by reference so several recorders can share one and show the order between
  // them; it must outlive them, because destruction is noted too.
  Recorder(Journal& journal, std::string tag) : journal_(journal), tag_(std::move(tag)) {}
  void OnCreated() override { Note("created"); }
  void OnEnabled() override { Note("enabled"); }
  void OnDisabled() override { Note("disabled"); }
  void OnStart() override { Note("start"); }
  void OnUpdate() override {
    Note("update");
    // Runs after the note, so "update" stands ahead of whatever the callback writes; left empty,
    // it is skipped.
    if (onUpdate) onUpdate();
  }
  void OnApplicationPause(bool paused) override { Note(paused ? "pause" : "resume"); }
  void OnApplicationFocus(bool focused) override { Note(focused ? "focus" : "unfocus"); }
  void OnApplicationQuit() override { Note("quit"); }
  void OnDestroyed() override { Note("destroyed"); }

  std::function<void()> onUpdate;

 private:
  void Note(const char* what) { journal_.push_back(tag_ + ":" + what); }
  Journal& journal_;
  std::string tag_;
};

// Runs frames of a fixed step, as the headless loop does.
class Frames {
 public:
  explicit Frames(Engine::Scene& scene, double step = 1.0 / 60.0) : scene_(scene), step_(step) {}
  void Run(int count = 1) {
    for (int i = 0; i < count; ++i) {
      // The clock moves before the scene runs, so the first frame is number 1 at one step. The
      // scale affects only the scaled pair: at 0 time stands still while unscaled time goes on.
      ++time_.frameCount;
      time_.time += step_ * time_.timeScale;
      time_.unscaledTime += step_;
      time_.deltaTime = static_cast<float>(step_) * time_.timeScale;
      time_.unscaledDeltaTime = static_cast<float>(step_);
      scene_.RunFrame(time_);
    }
  }
  // Writable, so a test can change timeScale between runs.
  Engine::FrameTime& Time() { return time_; }

 private:
  Engine::Scene& scene_;
  double step_;
  Engine::FrameTime time_;
};

}  // namespace SceneTest
