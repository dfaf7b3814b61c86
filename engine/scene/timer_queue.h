// TimerQueue: the one place where something inside the game "answers later".
//
// A scene system on the frame loop's clock: a timer is due once the scene's unscaled time
// has advanced by its delay (simulated seconds in a headless run, monotonic seconds with a
// window) and runs on the main thread during the frame's system update, after components
// and routines. Stand-ins of outside SDKs take their delays from here, never from a thread
// sleeping on the wall clock, so headless runs stay deterministic.
//
// Promises:
// - timers run in order of due time, ties in the order they were scheduled;
// - a timer scheduled while timers run (even with delay 0) runs in a later frame, so a
//   callback that re-arms itself cannot stall the frame;
// - a cancelled timer never runs; a handle that goes out of scope cancels its timer unless
//   it was detached; a handle outliving its queue is harmless;
// - After may be called from any thread (the callback still runs on the main thread) and
//   wakes an idle frame loop;
// - an exception escaping a callback is logged through Scene::Guard and the rest still run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/scene.h"

namespace Engine {

class TimerQueue;

// Background timers are what a service does on its own (a network's reloads, an SDK's banner
// refresh): the game does not wait for them, so NextDueIn can leave them out.
enum class TimerKind { Foreground, Background };

// Owner of one scheduled timer: cancels it when destroyed or reset, unless detached.
class TimerHandle {
 public:
  TimerHandle() = default;
  TimerHandle(TimerHandle&& other) noexcept;
  TimerHandle& operator=(TimerHandle&& other) noexcept;
  TimerHandle(const TimerHandle&) = delete;
  TimerHandle& operator=(const TimerHandle&) = delete;
  ~TimerHandle() { Cancel(); }

  // True while the timer waits (not yet run, not cancelled).
  bool Pending() const;
  void Cancel();
  // Lets the timer run even after this handle is gone.
  void Detach();

 private:
  friend class TimerQueue;
  struct Shared;
  TimerHandle(std::weak_ptr<Shared> queue, std::uint64_t id) : queue_(std::move(queue)), id_(id) {}
  std::weak_ptr<Shared> queue_;
  std::uint64_t id_ = 0;
};

class TimerQueue final : public ISceneSystem {
 public:
  explicit TimerQueue(Scene& scene);
  ~TimerQueue() override;
  static TimerQueue& Of(Scene& scene) { return scene.System<TimerQueue>(); }

  // Runs `callback` once `seconds` (clamped at 0) of unscaled frame time have passed.
  // `who` names the timer in the log when its callback throws.
  [[nodiscard]] TimerHandle After(double seconds, std::function<void()> callback, std::string who = "timer",
                                  TimerKind kind = TimerKind::Foreground);

  // Timers waiting to run.
  std::size_t Pending() const;
  // Unscaled seconds from now until the earliest timer is due, if any (0 when overdue);
  // background timers only when asked for.
  std::optional<double> NextDueIn(bool includeBackground = true) const;

  void Update(Scene& scene) override;
  std::optional<double> NextFrameIn() const override { return NextDueIn(); }

 private:
  Scene& scene_;
  std::shared_ptr<TimerHandle::Shared> shared_;
};

}  // namespace Engine
