// Routine: the engine's one coroutine task type for timed routines (the waits of views, the
// start-up sequence, anything that spreads work over frames).
//
//   Engine::Routine UIBase::Fade(float target) {
//     while (...) { ...; co_await Engine::WaitFrame{}; }
//     co_await Engine::WaitSeconds{0.5};
//     co_await OtherRoutine();          // runs the nested routine at once, resumes when it ends
//   }
//   fadeHandle = StartRoutine(Fade(1));
//
// Contract:
// - A Routine is lazy: nothing runs until Component::StartRoutine, which runs it at once up to
//   its first wait. It is then resumed by the scene between frames; it lives on its component
//   and is stopped (its frame destroyed, locals and nested routines with it) when the
//   component is disabled or destroyed, or by StopRoutine/StopAllRoutines, even from inside.
// - Waits: WaitFrame resumes in the next frame, after every OnUpdate; WaitEndOfFrame after the
//   frame has been drawn; WaitSeconds (scaled time) and WaitSecondsUnscaled in the first frame
//   whose time has reached the start plus the duration (never the same frame); WaitUntil and
//   WaitWhile continue at once when already satisfied, else check once per frame.
// - An exception escaping a nested routine is rethrown in its caller; one escaping the
//   outermost routine is logged with its component and ends that routine only.
// - g++ 12: write routines as member functions or free functions taking their state as
//   parameters, never as capturing lambdas; build a WaitUntil predicate as a named variable
//   before the co_await statement.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace Engine {

// What a suspended routine waits for. Filled by the awaitables; stamped by the scene.
struct RoutineWait {
  enum class Kind { None, NextFrame, EndOfFrame, Seconds, SecondsUnscaled, Until };
  Kind kind = Kind::None;
  double seconds = 0;
  std::function<bool()> condition;
  bool stamped = false;
  std::uint64_t frame = 0;  // frame it was stamped in (EndOfFrame: first frame it may resume in)
  double until = 0;         // Seconds: resume time
};

class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    std::coroutine_handle<promise_type> child;  // the nested routine this one awaits
    std::coroutine_handle<promise_type> parent;  // resumed when this one ends
    std::exception_ptr error;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> self) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using CoHandle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(CoHandle handle) : handle_(handle) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Destroy(); }

  bool Valid() const { return static_cast<bool>(handle_); }
  bool Done() const { return !handle_ || handle_.done(); }
  CoHandle Handle() const { return handle_; }
  // The innermost routine currently awaited (this one when it awaits no nested routine).
  CoHandle Leaf() const;

  // Awaiting a routine runs it at once and resumes the caller when it ends.
  struct Awaiter {
    CoHandle child;
    bool await_ready() const noexcept { return !child || child.done(); }
    std::coroutine_handle<> await_suspend(CoHandle caller) noexcept {
      caller.promise().child = child;
      child.promise().parent = caller;
      return child;
    }
    void await_resume() const {
      if (child && child.promise().error) std::rethrow_exception(child.promise().error);
    }
  };
  Awaiter operator co_await() && { return Awaiter{handle_}; }

 private:
  void Destroy() {
    if (handle_) std::exchange(handle_, {}).destroy();
  }
  CoHandle handle_;
};

// Identifies a started routine for StopRoutine; 0 is "none".
struct RoutineHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

namespace Detail {
inline RoutineWait MakeWait(RoutineWait::Kind kind, double seconds = 0, std::function<bool()> condition = {}) {
  RoutineWait wait;
  wait.kind = kind;
  wait.seconds = seconds;
  wait.condition = std::move(condition);
  return wait;
}
struct WaitAwaiter {
  RoutineWait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::CoHandle self) {
    wait.stamped = false;
    self.promise().wait = std::move(wait);
  }
  void await_resume() const noexcept {}
};
}  // namespace Detail

struct WaitFrame {
  Detail::WaitAwaiter operator co_await() const { return {Detail::MakeWait(RoutineWait::Kind::NextFrame)}; }
};
struct WaitEndOfFrame {
  Detail::WaitAwaiter operator co_await() const { return {Detail::MakeWait(RoutineWait::Kind::EndOfFrame)}; }
};
struct WaitSeconds {
  double seconds;
  Detail::WaitAwaiter operator co_await() const { return {Detail::MakeWait(RoutineWait::Kind::Seconds, seconds)}; }
};
struct WaitSecondsUnscaled {
  double seconds;
  Detail::WaitAwaiter operator co_await() const { return {Detail::MakeWait(RoutineWait::Kind::SecondsUnscaled, seconds)}; }
};

namespace Detail {
struct ConditionAwaiter : WaitAwaiter {
  bool await_ready() const { return !wait.condition || wait.condition(); }
};
}  // namespace Detail

struct WaitUntil {
  std::function<bool()> condition;
  Detail::ConditionAwaiter operator co_await() const { return {{Detail::MakeWait(RoutineWait::Kind::Until, 0, condition)}}; }
};
struct WaitWhile {
  std::function<bool()> condition;
  Detail::ConditionAwaiter operator co_await() const {
    auto negated = [c = condition] { return c && !c(); };
    return {{Detail::MakeWait(RoutineWait::Kind::Until, 0, negated)}};
  }
};

}  // namespace Engine
