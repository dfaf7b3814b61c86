// Helpers for the networking tests: a timer source fired by hand, the test's thread or a thread
// of its own playing the main thread, and waiting for an asynchronous result.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "backend/core/torvel_main_thread_dispatcher.h"
#include "backend/networking/main_thread_handoff.h"
#include "backend/networking/network_timings.h"

namespace NetworkTestSupport {

using namespace std::chrono_literals;

// Polls `condition` until it holds or `timeout` passes; returns whether it held.
inline bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 10s) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// Timers that record every arming and expire only when the test fires them.
class ManualTimerSource final : public Tavrin::Networking::ITimerSource {
 public:
  std::unique_ptr<Tavrin::Networking::IOneShotTimer> CreateTimer() override {
    return std::make_unique<Timer>(state_, nextId_++);
  }

  // Every delay a timer was armed with, in order.
  std::vector<std::chrono::milliseconds> Starts() const {
    std::lock_guard lock(state_->mutex);
    return state_->starts;
  }
  std::size_t ArmedCount() const {
    std::lock_guard lock(state_->mutex);
    return state_->armed.size();
  }
  // Expires every armed timer, as the pool would, on this (non-main) thread.
  void FireAll() {
    std::map<int, std::function<void()>> due;
    {
      std::lock_guard lock(state_->mutex);
      due.swap(state_->armed);
    }
    for (auto& [id, callback] : due) callback();
  }

 private:
  struct State {
    mutable std::mutex mutex;
    std::vector<std::chrono::milliseconds> starts;
    std::map<int, std::function<void()>> armed;
  };
  class Timer final : public Tavrin::Networking::IOneShotTimer {
   public:
    Timer(std::shared_ptr<State> state, int id) : state_(std::move(state)), id_(id) {}
    ~Timer() override { Stop(); }
    void Start(std::chrono::milliseconds delay, std::function<void()> onExpired) override {
      std::lock_guard lock(state_->mutex);
      state_->starts.push_back(delay);
      state_->armed[id_] = std::move(onExpired);
    }
    void Stop() override {
      std::lock_guard lock(state_->mutex);
      state_->armed.erase(id_);
    }

   private:
    std::shared_ptr<State> state_;
    int id_;
  };

  std::shared_ptr<State> state_ = std::make_shared<State>();
  std::atomic<int> nextId_{0};
};

// A dispatcher of its own for the hand-offs of the code under test. Work handed off after it
// is gone (by sends still in flight when a test ends) is dropped.
class HandoffTarget {
 public:
  HandoffTarget() = default;
  HandoffTarget(const HandoffTarget&) = delete;
  HandoffTarget& operator=(const HandoffTarget&) = delete;
  ~HandoffTarget() {
    std::lock_guard lock(target_->mutex);
    target_->dispatcher = nullptr;
  }
  Tavrin::Networking::MainThreadHandoff Handoff() {
    return [target = target_](std::function<void()> action) {
      std::lock_guard lock(target->mutex);
      if (target->dispatcher) target->dispatcher->Enqueue(std::move(action));
    };
  }

 protected:
  Tavrin::Core::TorvelMainThreadDispatcher dispatcher_;

 private:
  struct Target {
    std::mutex mutex;
    Tavrin::Core::TorvelMainThreadDispatcher* dispatcher = nullptr;
  };
  static std::shared_ptr<Target> MakeTarget(Tavrin::Core::TorvelMainThreadDispatcher* dispatcher) {
    auto target = std::make_shared<Target>();
    target->dispatcher = dispatcher;
    return target;
  }
  std::shared_ptr<Target> target_ = MakeTarget(&dispatcher_);
};

// The test's own thread plays the main thread: handed-off work waits until the test drains it.
// Between two drains the test sees a state that only a drain, a fired timer or the network can
// change, so "nothing is queued, nothing is in flight, no timer is armed" proves that nothing
// more will happen, without waiting to see.
class TestMainThread : public HandoffTarget {
 public:
  void Drain() { dispatcher_.OnUpdate(); }
  std::size_t Pending() const { return dispatcher_.PendingCount(); }
  // Drains until `condition` holds after a drain, or `timeout` passes (the real server answers
  // in its own time); returns whether it held.
  bool RunUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 10s) {
    return WaitFor(
        [&] {
          Drain();
          return condition();
        },
        timeout);
  }
};

// A thread that stands for the main thread, running the dispatcher every millisecond, for tests
// that only wait for what arrives.
class MainThreadPump : public HandoffTarget {
 public:
  MainThreadPump() : thread_([this] { Run(); }) {}
  ~MainThreadPump() {
    stop_ = true;
    thread_.join();
  }
  bool IsMainThread() const { return std::this_thread::get_id() == thread_.get_id(); }

 private:
  void Run() {
    while (!stop_) {
      dispatcher_.OnUpdate();
      std::this_thread::sleep_for(1ms);
    }
    dispatcher_.OnUpdate();
  }
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace NetworkTestSupport
