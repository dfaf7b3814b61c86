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
//   parameters, never as capturing lambdas. It also copies the temporaries of a co_await
//   expression bitwise and destroys both copies when a routine is ended mid-wait; the
//   awaitables here are safe against it (their awaiters hold nothing to destroy, WaitUntil and
//   WaitWhile are not aggregates), and a WaitUntil/WaitWhile condition with something to
//   destroy must be a named variable: `co_await WaitUntil{ready};` (a capturing temporary does
//   not compile).
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <type_traits>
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
    std::coroutine_handle<promise_type> child;   // the nested routine this one awaits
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
// The awaiters carry only plain values and a pointer to the awaitable's condition: g++ 12
// copies temporaries of a co_await expression bitwise and destroys both copies when the
// routine is ended mid-wait, which is harmless only for trivially destructible objects. The
// wait that outlives the suspension is built in the promise, which is destroyed once.
struct WaitAwaiter {
  RoutineWait::Kind kind = RoutineWait::Kind::None;
  double seconds = 0;
  const std::function<bool()>* condition = nullptr;
  bool negate = false;

  bool await_ready() const {
    if (kind != RoutineWait::Kind::Until) return false;
    return !condition || !*condition || (*condition)() != negate;
  }
  void await_suspend(Routine::CoHandle self) const {
    RoutineWait& wait = self.promise().wait;
    wait = RoutineWait{};
    wait.kind = kind;
    wait.seconds = seconds;
    if (condition && *condition) {
      if (negate) {
        wait.condition = [c = *condition] { return !c(); };
      } else {
        wait.condition = *condition;
      }
    }
  }
  void await_resume() const noexcept {}
};
static_assert(std::is_trivially_destructible_v<WaitAwaiter>);

// A condition given to WaitUntil or WaitWhile: a named callable is copied in; a temporary is
// accepted only when it has nothing to destroy (a lambda capturing `this` or pointers), since
// g++ 12 would destroy it twice, so a capturing temporary is a compile error rather than a crash.
template <class F>
concept WaitCondition = std::is_invocable_r_v<bool, F&> &&
    (std::is_lvalue_reference_v<F> || std::is_trivially_destructible_v<std::remove_cvref_t<F>>);
}  // namespace Detail

struct WaitFrame {
  Detail::WaitAwaiter operator co_await() const { return {RoutineWait::Kind::NextFrame}; }
};
struct WaitEndOfFrame {
  Detail::WaitAwaiter operator co_await() const { return {RoutineWait::Kind::EndOfFrame}; }
};
struct WaitSeconds {
  double seconds;
  Detail::WaitAwaiter operator co_await() const { return {RoutineWait::Kind::Seconds, seconds}; }
};
struct WaitSecondsUnscaled {
  double seconds;
  Detail::WaitAwaiter operator co_await() const { return {RoutineWait::Kind::SecondsUnscaled, seconds}; }
};
static_assert(std::is_trivially_destructible_v<WaitSeconds> && std::is_trivially_destructible_v<WaitSecondsUnscaled>);

namespace Detail {
// Not an aggregate on purpose: g++ 12 destroys the members of an aggregate built in a co_await
// twice, the members of a constructed object once.
template <bool Negate>
class ConditionWait {
 public:
  template <class F>
  requires WaitCondition<F>
  explicit ConditionWait(F&& condition) : condition_(condition) {}
  template <class F>
  requires(!WaitCondition<F>) explicit ConditionWait(F&&) = delete;  // name the condition before the co_await

  WaitAwaiter operator co_await() const { return {RoutineWait::Kind::Until, 0, &condition_, Negate}; }

 private:
  std::function<bool()> condition_;
};
}  // namespace Detail

using WaitUntil = Detail::ConditionWait<false>;
using WaitWhile = Detail::ConditionWait<true>;

}  // namespace Engine
