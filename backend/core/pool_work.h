// PoolWork: the one bridge between the two asynchronous worlds. A routine on the main thread
// starts a task on the worker pool and waits for it; the task's end is handed to the main
// thread through a main-thread queue (the dispatcher's, drained by the frame loop each frame),
// and the routine resumes there, in the first frame after the hand-off.
//
//   Engine::Routine QuorManager::Initialize() {
//     Tavrin::Core::PoolWork<void> backend{InitializeBackend(state, ...)};
//     co_await backend;                 // resumes on the main thread
//     backend.Get();                    // rethrows the task's error, if any
//   }
//
// Contract:
// - The task starts on the pool when the PoolWork is made; waiting is optional and a stopped
//   routine leaves the task to finish on its own (its result is dropped with the last holder).
// - Done() turns true on the main thread only, in the drain that runs the hand-off; the result
//   and the error are read on the main thread once done. `co_await work` gives the result (or
//   throws the task's error) and continues at once when already done.
// - When the queue is gone before the task ends, nothing is handed over and Done() stays false.
// - g++ 12: make the PoolWork a named variable before the co_await statement, as WaitUntil's
//   condition; its awaiter holds only a pointer.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "backend/core/async.h"
#include "backend/core/torvel_main_thread_dispatcher.h"
#include "engine/core/main_thread_queue.h"
#include "engine/scene/routine.h"

namespace Tavrin::Core {

namespace Detail {
template <class T>
struct PoolWorkState {
  // Written on the pool before the hand-off is posted, read on the main thread after it ran.
  std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
  std::exception_ptr error;
  bool done = false;  // main thread only

  T Get() {
    if (error) std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>) return std::move(*value);
  }
};
}  // namespace Detail

template <class T = void>
class PoolWork {
 public:
  PoolWork(Task<T> task, Engine::MainThreadQueue::Poster mainThread) : state_(std::make_shared<State>()) {
    condition_ = [state = state_] { return state->done; };
    asio::co_spawn(Async::Executor(), std::move(task), Completion{state_, std::move(mainThread)});
  }
  // Hands over through the dispatcher the frame loop drains (it must exist).
  explicit PoolWork(Task<T> task)
      : PoolWork(std::move(task), TorvelMainThreadDispatcher::Instance().Queue()->MakePoster()) {}

  PoolWork(const PoolWork&) = delete;
  PoolWork& operator=(const PoolWork&) = delete;

  bool Done() const { return state_->done; }
  // The task's result, or its error thrown; main thread, once Done().
  T Get() { return state_->Get(); }

  struct Awaiter : Engine::Detail::WaitAwaiter {
    Detail::PoolWorkState<T>* state;
    T await_resume() const { return state->Get(); }
  };
  Awaiter operator co_await() const { return {{Engine::RoutineWait::Kind::Until, 0, &condition_}, state_.get()}; }

 private:
  using State = Detail::PoolWorkState<T>;
  struct Completion {
    std::shared_ptr<State> state;
    Engine::MainThreadQueue::Poster mainThread;
    void operator()(std::exception_ptr error) const requires std::is_void_v<T> { Finish(error); }
    template <class V>
    requires(!std::is_void_v<T>) void operator()(std::exception_ptr error, V&& value) const {
      if (!error) state->value.emplace(std::forward<V>(value));
      Finish(error);
    }
    void Finish(std::exception_ptr error) const {
      state->error = error;
      mainThread.Post([state = state] { state->done = true; });
    }
  };

  std::shared_ptr<State> state_;
  std::function<bool()> condition_;
};

static_assert(std::is_trivially_destructible_v<PoolWork<int>::Awaiter>);

}  // namespace Tavrin::Core
