// TorvelMainThreadDispatcher: the one way for worker threads (sends, timers, outside SDKs) to hand
// work to the main thread.
//
// Contract:
// - The work goes to an engine main-thread queue (Queue()) that the frame loop drains once per
//   frame; OnUpdate drains it by hand where no loop runs (tests, tools).
// - Enqueue may be called from any thread; the work runs on the main thread in the next drain,
//   in the order enqueued. A drain runs what was queued when it began: work enqueued meanwhile
//   (by a work item, or by another thread) runs in the next frame, so a work item that
//   re-queues itself cannot stall the frame.
// - An error escaping a work item is logged and ends that item only; the rest still run.
// - Enqueue(routine) starts the routine on the routine host (a component in the scene, see
//   QuorCoreHost); without one the routine is dropped with a logged error, never a crash.
// - EnqueueAsync completes (on the awaiting task's executor) once the action ran, or fails with
//   the action's error. Any Asio completion token works; the default is the SDK's Task. From a
//   coroutine, build the action as a named variable before the co_await statement (g++ 12).
// - Instance() is the dispatcher in use (the first one created) and fails when none exists.
#pragma once

#include <atomic>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

#include "backend/core/async.h"
#include "engine/core/main_thread_queue.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/routine.h"

namespace Tavrin::Core {

class TorvelMainThreadDispatcher : public Engine::Component {
 public:
  using Action = std::function<void()>;

  TorvelMainThreadDispatcher();
  ~TorvelMainThreadDispatcher() override;
  TorvelMainThreadDispatcher(const TorvelMainThreadDispatcher&) = delete;
  TorvelMainThreadDispatcher& operator=(const TorvelMainThreadDispatcher&) = delete;

  static TorvelMainThreadDispatcher& Instance();
  static bool Exists();

  void Enqueue(Action action);
  // Starts the routine on this component at the next frame (it then runs as the engine's
  // routines do, stopping with the dispatcher).
  void Enqueue(Engine::Routine routine);

  template <class CompletionToken = const asio::use_awaitable_t<>&>
  auto EnqueueAsync(Action action, CompletionToken&& token = asio::use_awaitable) {
    return asio::async_initiate<CompletionToken, void(std::exception_ptr)>(
        [this](auto handler, Action work) {
          auto shared = std::make_shared<decltype(handler)>(std::move(handler));
          Enqueue([shared, work = std::move(work)] {
            std::exception_ptr error;
            try {
              work();
            } catch (...) {
              error = std::current_exception();
            }
            auto executor = asio::get_associated_executor(*shared, Async::Executor());
            asio::post(executor, [shared, error]() mutable { (*shared)(error); });
          });
        },
        token, std::move(action));
  }

  // Runs the pending work (the frame loop calls this once per frame on the main thread).
  void OnUpdate() override;
  void OnDestroyed() override;

  std::size_t PendingCount() const;

  // The queue the frame loop drains.
  const std::shared_ptr<Engine::MainThreadQueue>& Queue() const { return _executionQueue; }
  // Where enqueued routines run (main thread); a destroyed host counts as none.
  void SetRoutineHost(Engine::Handle<Engine::Component> host) { _routineHost = std::move(host); }

 private:
  void Unregister();

  // Items run outside the queue's lock, so a work item that waits on a worker thread which
  // enqueues cannot deadlock the frame.
  std::shared_ptr<Engine::MainThreadQueue> _executionQueue = std::make_shared<Engine::MainThreadQueue>();
  Engine::Handle<Engine::Component> _routineHost;
  static std::atomic<TorvelMainThreadDispatcher*> _instance;
};

}  // namespace Tavrin::Core
