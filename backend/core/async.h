// The backend SDK's one asynchronous model: C++20 coroutines as Asio awaitables.
//
// Contract:
// - `Task<T>` (asio::awaitable<T>) is the type of every asynchronous operation of the SDK. A task
//   starts when spawned (`Spawn`, or `co_await` from another task) and its continuations run on
//   the worker pool, never on the main thread; crossing to the main thread goes through
//   TorvelMainThreadDispatcher only.
// - `Executor()` is the process-wide worker pool (created on first use, never torn down, like the
//   core). `RunBlocking` moves a blocking call (an HTTP exchange, a file write) onto a separate
//   pool, so that blocked calls never starve timers and continuations.
// - `MakeStrand()` gives a serial queue: work posted to it runs one at a time, in order;
//   `MakeBlockingStrand()` the same on the blocking pool.
// - `Delay` is a one-shot timer on the pool.
// - g++ 12: coroutines are free or member functions that take their state as parameters, never
//   capturing lambdas.
#pragma once

#include <asio/any_io_executor.hpp>
#include <asio/async_result.hpp>
#include <asio/awaitable.hpp>
#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/post.hpp>
#include <asio/steady_timer.hpp>
#include <asio/strand.hpp>
#include <asio/thread_pool.hpp>
#include <asio/use_awaitable.hpp>
#include <asio/use_future.hpp>

#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <type_traits>
#include <utility>

#include "backend/core/cancellation.h"

namespace Tavrin::Core {

template <class T = void>
using Task = asio::awaitable<T>;

using Strand = asio::strand<asio::thread_pool::executor_type>;

namespace Async {

// The pool that runs continuations, timers and strands.
asio::thread_pool& Pool();
asio::thread_pool::executor_type Executor();
// The pool that runs blocking calls handed over by RunBlocking, and its thread count.
asio::thread_pool& BlockingPool();
unsigned BlockingPoolSize();

inline Strand MakeStrand() { return asio::make_strand(Pool()); }
// A serial queue of blocking calls (a desktop service's sends, one after the other).
inline Strand MakeBlockingStrand() { return asio::make_strand(BlockingPool()); }

// Ends both pools' threads once what each runs now has returned (a send ends within its time-out):
// called as the process ends, so no worker outlives what the process's statics hold (the log).
// Work not yet started is dropped; the pools take no more after it.
void StopPools();

// Starts a task on the pool and forgets it; an escaping error is logged with the given tag.
void Spawn(Task<void> task, const char* tag = "[QUOR]");

// Starts a task and returns a future of its result, for callers outside coroutines (tests,
// benchmarks, shutdown paths). Never call .get() on the main thread while a task waits for it.
template <class T>
std::future<T> SpawnFuture(Task<T> task) {
  return asio::co_spawn(Executor(), std::move(task), asio::use_future);
}

template <class T>
T RunAndWait(Task<T> task) {
  return SpawnFuture(std::move(task)).get();
}

Task<void> Delay(std::chrono::steady_clock::duration duration);

// Runs `fn` on the blocking pool and resumes the awaiting task on its own executor with the
// result, or with the error `fn` raised. The result type must be default-constructible.
template <class F, class R = std::invoke_result_t<F>>
requires(!std::is_void_v<R>) Task<R> RunBlocking(F fn) {
  auto initiation = [](auto handler, F work) {
    auto shared = std::make_shared<decltype(handler)>(std::move(handler));
    asio::post(BlockingPool(), [shared, work = std::move(work)]() mutable {
      std::exception_ptr error;
      R result{};
      try {
        result = work();
      } catch (...) {
        error = std::current_exception();
      }
      auto executor = asio::get_associated_executor(*shared, Executor());
      asio::post(executor,
                 [shared, error, result = std::move(result)]() mutable { (*shared)(error, std::move(result)); });
    });
  };
  co_return co_await asio::async_initiate<const asio::use_awaitable_t<>&, void(std::exception_ptr, R)>(
      initiation, asio::use_awaitable, std::move(fn));
}

// As RunBlocking, but the awaiting task resumes with OperationCancelledError as soon as `token`
// is cancelled, whether or not `fn` has a thread yet; `fn` (which should watch the token too)
// then finishes on its own and its result is dropped. A call still queued when cancelled never
// holds its caller.
template <class F, class R = std::invoke_result_t<F>>
requires(!std::is_void_v<R>) Task<R> RunBlockingCancellable(F fn, CancellationToken token) {
  auto initiation = [](auto handler, F work, CancellationToken cancel) {
    using Handler = decltype(handler);
    struct Once {
      std::atomic<bool> done{false};
      Handler handler;
      CancellationRegistration registration;
      explicit Once(Handler h) : handler(std::move(h)) {}
      void Complete(std::exception_ptr error, R result) {
        if (done.exchange(true)) return;
        auto executor = asio::get_associated_executor(handler, Executor());
        asio::post(executor, [this, keep = self.lock(), error, result = std::move(result)]() mutable {
          handler(error, std::move(result));
        });
      }
      std::weak_ptr<Once> self;
    };
    auto once = std::make_shared<Once>(std::move(handler));
    once->self = once;
    asio::post(BlockingPool(), [once, work = std::move(work), cancel]() mutable {
      std::exception_ptr error;
      R result{};
      try {
        cancel.ThrowIfCancellationRequested();
        result = work();
      } catch (...) {
        error = std::current_exception();
      }
      once->Complete(error, std::move(result));
    });
    std::weak_ptr<Once> weak = once;
    once->registration = cancel.OnCancelled([weak] {
      if (auto alive = weak.lock()) alive->Complete(std::make_exception_ptr(OperationCancelledError()), R{});
    });
  };
  co_return co_await asio::async_initiate<const asio::use_awaitable_t<>&, void(std::exception_ptr, R)>(
      initiation, asio::use_awaitable, std::move(fn), std::move(token));
}

}  // namespace Async
}  // namespace Tavrin::Core
