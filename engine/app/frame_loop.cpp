/*
 * Drives the scene one frame at a time through Step, which RunFrames, RunFor and Run merely
 * repeat. Control passes from the idle sleep to event handling, then to the time advance, the
 * scene and its queues, drawing and pacing. The sleep leaves sleptIdle_ behind, and the time step
 * later in the same frame uses it up. Once quit_ is set, Step does nothing, so the loop cannot be
 * restarted.
 */
#include "engine/app/frame_loop.h"

#include <algorithm>
#include <exception>
#include <thread>
#include <utility>

#include "engine/core/log.h"

namespace Engine {

// fixedStep_ and targetFrameRate_ read options_, not the moved-from parameter, so options_ must
// stay declared before both of them.
FrameLoop::FrameLoop(Scene& scene, IPlatform& platform, const IMonotonicClock& clock, IPreferences* preferences,
                     FrameLoopOptions options)
    : scene_(scene),
      platform_(platform),
      clock_(clock),
      preferences_(preferences),
      options_(std::move(options)),
      fixedStep_(options_.fixedStep.value_or(platform.IsHeadless())),
      targetFrameRate_(options_.targetFrameRate) {
  // Filled in here so that Pace can call it without a check.
  if (!options_.sleep) options_.sleep = [](std::chrono::nanoseconds d) { std::this_thread::sleep_for(d); };
  scene_.SetFrameRateSettings(this);
  // Timers scheduled from other threads wake the loop as queued work does.
  scene_.SetWaker([this] { Wake(); });
}

// The callbacks capture this, and the scene and the shared queues may outlive the loop, so they
// are withdrawn first.
FrameLoop::~FrameLoop() {
  scene_.SetWaker(nullptr);
  for (auto& queue : drained_) queue->SetWake(nullptr);
  // Another loop may have taken over the scene's settings since; only our own registration is
  // removed.
  if (&scene_.FrameRate() == this) scene_.SetFrameRateSettings(nullptr);
}

void FrameLoop::DrainEachFrame(std::shared_ptr<MainThreadQueue> queue) {
  if (!queue) return;
  queue->SetWake([this] { Wake(); });
  drained_.push_back(std::move(queue));
}

void FrameLoop::Wake() {
  // Set before the wake-ups, so that whoever they rouse already finds it in TakeWake.
  wakeRequested_.store(true);
  if (options_.wake) options_.wake();
  platform_.Wake();
}

void FrameLoop::SavePreferences(const char* when) {
  if (!preferences_) return;
  // A failed save is logged and goes no further, so Quit still reaches the line that sets quit_.
  try {
    preferences_->Save();
  } catch (const std::exception& e) {
    Log::Error("Saving the preferences on {} failed: {}", when, e.what());
  }
}

void FrameLoop::SetPaused(bool paused) {
  if (paused_ == paused) return;
  // Changed before the broadcast, so components that ask IsPaused during it get the new state.
  paused_ = paused;
  scene_.BroadcastPause(paused);
  if (paused) SavePreferences("pause");
}

void FrameLoop::Quit() {
  if (quit_) return;
  SetPaused(true);
  scene_.BroadcastQuit();
  SavePreferences("quit");
  quit_ = true;
}

void FrameLoop::Handle(const PlatformEvent& event) {
  switch (event.type) {
    case PlatformEvent::Type::Quit:
      Quit();
      break;
    case PlatformEvent::Type::Pause:
      SetPaused(event.flag);
      break;
    case PlatformEvent::Type::Focus:
      scene_.BroadcastFocus(event.flag);
      break;
    default:
      scene_.Guard("the input handler", "a platform event", [&] { OnPlatformEvent.Raise(event); });
      break;
  }
}

void FrameLoop::HandleEvents() {
  while (!injected_.empty() && !quit_) {
    // Copied and removed before handling, because a handler may call Inject; what it adds is
    // handled in this same pass.
    PlatformEvent event = injected_.front();
    injected_.pop_front();
    Handle(event);
  }
  polled_.clear();
  platform_.PollEvents(polled_);
  for (const auto& event : polled_) {
    // Events behind the one that quit are dropped.
    if (quit_) break;
    Handle(event);
  }
}

double FrameLoop::StepSeconds() const { return 1.0 / (targetFrameRate_ > 0 ? targetFrameRate_ : 60); }

double FrameLoop::NextDelta() {
  if (fixedStep_) return StepSeconds();
  auto now = clock_.Now();
  // The first measured frame has no earlier start to compare with, so it counts as one step.
  double delta = measuredOnce_ ? std::chrono::duration<double>(now - lastFrameStart_).count() : StepSeconds();
  measuredOnce_ = true;
  lastFrameStart_ = now;
  // With the default cap of 1/3 s, a 2 s stall yields 0.333.
  return std::clamp(delta, 0.0, static_cast<double>(options_.maximumDeltaTime));
}

double FrameLoop::IdleWait() const {
  // Injected events must not wait, and the scene has to run a first frame before its answer
  // counts.
  if (fixedStep_ || quit_ || !injected_.empty() || time_.frameCount == 0) return 0;
  const std::optional<double> next = scene_.NextFrameIn();
  const double longest = std::max(0.0, options_.maximumIdleSeconds);
  // With a limit of 0.5, a deadline in 0.2 s gives 0.2, while one in 3 s, or none, gives 0.5.
  return next ? std::min(*next, longest) : longest;
}

void FrameLoop::SleepWhileIdle() {
  const double wait = IdleWait();
  // Shorter than a frame: the pacing sleep already covers it.
  if (wait <= StepSeconds()) return;
  // The wait may end early, so Step measures the time really slept instead of relying on this
  // value.
  platform_.WaitForEvents(wait);
  sleptIdle_ = true;
  ++idleSleeps_;
}

void FrameLoop::Pace(std::chrono::nanoseconds frameStart) {
  if (fixedStep_ || targetFrameRate_ <= 0 || vSyncCount_ > 0) return;
  // At 60 frames per second the period is 16,666,666 ns, so a frame that took 4 ms sleeps about
  // 12.7 ms.
  auto period = std::chrono::nanoseconds(1'000'000'000LL / targetFrameRate_);
  auto spent = clock_.Now() - frameStart;
  if (spent < period) options_.sleep(period - spent);
}

bool FrameLoop::Step() {
  if (quit_) return false;
  SleepWhileIdle();
  // Comes after the sleep, so the input that ended it is handled in this frame.
  HandleEvents();
  if (quit_) return false;

  const auto frameStart = clock_.Now();
  // Read before NextDelta overwrites lastFrameStart_; the length of a sleep is worked out from it.
  const auto previousStart = lastFrameStart_;
  double advance = NextDelta();
  double delta = advance;
  if (std::exchange(sleptIdle_, false)) {
    // The whole sleep passes for deadlines; animations start from one frame step.
    advance = std::max(advance, std::chrono::duration<double>(lastFrameStart_ - previousStart).count());
    delta = StepSeconds();
  }
  time_.frameCount += 1;
  time_.unscaledDeltaTime = static_cast<float>(delta);
  time_.deltaTime = static_cast<float>(delta * time_.timeScale);
  time_.unscaledTime += advance;
  time_.time += advance * time_.timeScale;
  // Each frame moves the average a fifth of the way: from 0.016, a delta of 0.026 gives 0.018. The
  // first frame seeds it.
  time_.smoothDeltaTime = time_.frameCount == 1
                              ? time_.deltaTime
                              : time_.smoothDeltaTime + 0.2f * (time_.deltaTime - time_.smoothDeltaTime);

  scene_.BeginFrame(time_);
  for (auto& queue : drained_) {
    queue->Drain([this](std::exception_ptr error) {
      // Rethrown inside Guard, so a failing work item takes the same route as a failing event
      // handler or Render.
      scene_.Guard("the main-thread queue", "a work item", [&] { std::rethrow_exception(error); });
    });
  }
  scene_.Update();
  scene_.Guard("the platform", "Render", [&] { platform_.Render(scene_); });
  scene_.EndFrame();
  // The wall clock follows once the frame is done: during a frame it reads the previous end.
  if (fixedStep_ && options_.wallClock) {
    // Uses the unscaled delta, so timeScale does not affect the wall clock.
    options_.wallClock->Advance(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(time_.unscaledDeltaTime)));
  }
  Pace(frameStart);
  return true;
}

std::uint64_t FrameLoop::RunFrames(std::uint64_t count) {
  std::uint64_t run = 0;
  while (run < count && Step()) ++run;
  return run;
}

std::uint64_t FrameLoop::RunFor(double seconds) {
  std::uint64_t run = 0;
  if (fixedStep_) {
    // Summed steps carry rounding errors; without the margin, sixty steps of 1/60 could fall just
    // short of 1 and cost an extra frame.
    const double end = time_.unscaledTime + seconds - TIME_EPSILON;
    while (time_.unscaledTime < end && Step()) ++run;
  } else {
    // The end is checked only between frames, so the last frame may run past it.
    const auto end =
        clock_.Now() + std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(seconds));
    while (clock_.Now() < end && Step()) ++run;
  }
  return run;
}

void FrameLoop::Run() {
  while (Step()) {
  }
}

}  // namespace Engine
