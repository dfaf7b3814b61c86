// FrameLoop: drives the scene frame by frame on the main thread.
//
// Each frame: the platform's events (and injected ones) are handled — application pause,
// focus and quit reach the components, pointer/key/resize events go to OnPlatformEvent —
// then time advances, the scene runs BeginFrame/Update, the platform draws, EndFrame runs.
//
// Time: on fixed steps (the `fixedStep` option; a headless platform's default) every frame
// advances simulated time by exactly one step of 1 / target frame rate (60 unless set), so
// RunFrames(n) and RunFor(seconds) are deterministic, and moves the `wallClock` option with it:
// the one place where simulated time advances. Otherwise time is measured on the monotonic
// clock, a frame's delta is capped at maximumDeltaTime (a stall does not teleport animations),
// and the loop sleeps to keep to the target frame rate. timeScale slows or speeds scaled time only.
//
// Idle: with a window, a frame after which the scene needs no frame soon (Scene::NextFrameIn:
// no tween, routine or animation running) is followed by a sleep until input, a wake (Wake,
// from any thread), the scene's next deadline (a timer, a routine's wait) or at most
// maximumIdleSeconds (the occasional frame that rechecks routines' conditions and polled
// state). Time then advances by the real time slept, so deadlines fall due, while that
// frame's delta is one frame step: nothing was moving, so nothing jumps. Loops on fixed steps
// never sleep.
//
// Application state: Pause(true) saves the preferences store after the components have
// heard of it, so writes not yet flushed are committed before the system may end the process;
// quitting delivers Pause(true) first when not already paused (as a phone does before it
// ends an app), then OnApplicationQuit, then saves again. While it exists the loop is the
// scene's frame-rate settings (Scene::FrameRate()), so start-up code sets the rate there. The scene keeps running while
// in the background, as a desktop game does. After quit no further frame runs.
//
// Main-thread hand-off: queues given to DrainEachFrame are drained once per frame, after
// BeginFrame and before the components' update, from a snapshot. Posting to one from any thread
// calls Wake(), which raises the `wake` option (a sleeping loop's alarm) and marks work pending.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "common/event.h"
#include "engine/core/clock.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/preferences.h"
#include "engine/device/frame_rate_settings.h"
#include "engine/render/platform.h"
#include "engine/scene/scene.h"

namespace Engine {

struct FrameLoopOptions {
  int targetFrameRate = 60;
  // Simulated time in fixed steps (see the class comment); unset: on a headless platform only.
  std::optional<bool> fixedStep{};
  // On fixed steps, moved on by each frame's step: the wall clock of a simulated run.
  ManualWallClock* wallClock = nullptr;
  float maximumDeltaTime = 1.0f / 3.0f;
  // Longest idle sleep with a window (see the class comment).
  double maximumIdleSeconds = 0.5;
  // Pacing with a window; tests replace it.
  std::function<void(std::chrono::nanoseconds)> sleep{};
  // Called from any thread when work is queued for the main thread (see Wake()).
  std::function<void()> wake{};
};

class FrameLoop final : public IFrameRateSettings {
 public:
  FrameLoop(Scene& scene, IPlatform& platform, const IMonotonicClock& clock, IPreferences* preferences = nullptr,
            FrameLoopOptions options = {});
  ~FrameLoop() override;
  FrameLoop(const FrameLoop&) = delete;
  FrameLoop& operator=(const FrameLoop&) = delete;

  // One frame; false (and nothing run) once the application has quit.
  bool Step();
  // Frames run before quitting, at most `count`.
  std::uint64_t RunFrames(std::uint64_t count);
  // Runs until `seconds` of unscaled time have passed (simulated when headless).
  std::uint64_t RunFor(double seconds);
  // Until quit.
  void Run();

  // Handled at the start of the next frame, before the platform's own events.
  void Inject(const PlatformEvent& event) { injected_.push_back(event); }
  // Seconds the loop would sleep before the next frame; 0 when it runs the next at once.
  double IdleWait() const;
  // Frames after which the loop slept, for tests and benchmarks.
  std::uint64_t IdleSleeps() const { return idleSleeps_; }

  // Ends the application the way closing the window does.
  void Quit();
  bool HasQuit() const { return quit_; }
  bool IsPaused() const { return paused_; }

  float TimeScale() const { return time_.timeScale; }
  void SetTimeScale(float scale) { time_.timeScale = scale < 0 ? 0 : scale; }
  const FrameTime& Time() const { return time_; }
  std::uint64_t FramesRun() const { return time_.frameCount; }
  // Whether time advances in fixed steps (simulated) rather than as measured.
  bool FixedStep() const { return fixedStep_; }

  // IFrameRateSettings
  void SetTargetFrameRate(int framesPerSecond) override { targetFrameRate_ = framesPerSecond; }
  int TargetFrameRate() const override { return targetFrameRate_; }
  void SetVSyncCount(int count) override { vSyncCount_ = count; }
  int VSyncCount() const override { return vSyncCount_; }

  // Drains `queue` once per frame (see the class comment) while the loop lives.
  void DrainEachFrame(std::shared_ptr<MainThreadQueue> queue);
  // Thread-safe: work waits for the main thread. Ends an idle sleep now (through the
  // platform) and raises the `wake` option.
  void Wake();
  // Whether Wake() was called since the last call of this (then cleared).
  bool TakeWake() { return wakeRequested_.exchange(false); }

  // Pointer, key and resize events, for the input system.
  Common::Event<const PlatformEvent&> OnPlatformEvent;

 private:
  void HandleEvents();
  void Handle(const PlatformEvent& event);
  void SetPaused(bool paused);
  void SavePreferences(const char* when);
  double NextDelta();
  void SleepWhileIdle();
  double StepSeconds() const;
  void Pace(std::chrono::nanoseconds frameStart);

  Scene& scene_;
  IPlatform& platform_;
  const IMonotonicClock& clock_;
  IPreferences* preferences_;
  FrameLoopOptions options_;
  bool fixedStep_;
  FrameTime time_;
  int targetFrameRate_;
  int vSyncCount_ = 0;
  bool paused_ = false;
  bool quit_ = false;
  bool measuredOnce_ = false;
  bool sleptIdle_ = false;
  std::uint64_t idleSleeps_ = 0;
  std::chrono::nanoseconds lastFrameStart_{0};
  std::deque<PlatformEvent> injected_;
  std::vector<std::shared_ptr<MainThreadQueue>> drained_;
  std::atomic<bool> wakeRequested_{false};
  std::vector<PlatformEvent> polled_;
};

}  // namespace Engine
