/*
 * Queues work from other threads for the main thread and keeps one dispatcher registered for the
 * process in an atomic pointer. Both Enqueue forms end in the same queue, a routine being wrapped
 * in an action that starts it on the host during the drain. OnUpdate drains that queue and turns
 * escaped exceptions into log lines.
 */
#include "backend/core/torvel_main_thread_dispatcher.h"

#include <stdexcept>

#include "engine/core/log.h"

namespace Tavrin::Core {

std::atomic<TorvelMainThreadDispatcher*> TorvelMainThreadDispatcher::_instance{nullptr};

TorvelMainThreadDispatcher::TorvelMainThreadDispatcher() {
  TorvelMainThreadDispatcher* none = nullptr;
  // Succeeds only while the slot is null, so a later dispatcher leaves the registered one in
  // place.
  _instance.compare_exchange_strong(none, this);
}

TorvelMainThreadDispatcher::~TorvelMainThreadDispatcher() { Unregister(); }

void TorvelMainThreadDispatcher::OnDestroyed() { Unregister(); }

void TorvelMainThreadDispatcher::Unregister() {
  TorvelMainThreadDispatcher* self = this;
  // Clears the slot only if it holds this object. Destroying an unregistered dispatcher therefore
  // changes nothing, nor does the destructor's call after OnDestroyed.
  _instance.compare_exchange_strong(self, nullptr);
}

TorvelMainThreadDispatcher& TorvelMainThreadDispatcher::Instance() {
  auto* instance = _instance.load();
  if (!instance) {
    throw std::runtime_error(
        "No TorvelMainThreadDispatcher object was found in the scene. Create the backend core before handing work "
        "to the main thread.");
  }
  return *instance;
}

bool TorvelMainThreadDispatcher::Exists() { return _instance.load() != nullptr; }

void TorvelMainThreadDispatcher::Enqueue(Action action) {
  // Calling an empty std::function throws, so it is dropped here rather than failing in the drain.
  if (!action) return;
  _executionQueue->Post(std::move(action));
}

void TorvelMainThreadDispatcher::Enqueue(Engine::Routine routine) {
  // Work items are copyable functions; the routine itself is move-only.
  auto shared = std::make_shared<Engine::Routine>(std::move(routine));
  Enqueue([this, shared] {
    // The host is looked up when the item runs, so one set after Enqueue but before the drain
    // still counts.
    Engine::Component* host = _routineHost.Get();
    if (!host || !host->IsActiveAndEnabled()) {
      Engine::Log::Error("[QUORCore] No scene object runs the backend's routines; a routine was dropped");
      return;
    }
    host->StartRoutine(std::move(*shared));
  });
}

std::size_t TorvelMainThreadDispatcher::PendingCount() const { return _executionQueue->Pending(); }

void TorvelMainThreadDispatcher::OnUpdate() {
  _executionQueue->Drain([](std::exception_ptr error) {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      Engine::Log::Error("[QUORCore] Main thread work item failed: {}", e.what());
    } catch (...) {
      Engine::Log::Error("[QUORCore] Main thread work item failed with an unknown error");
    }
  });
}

}  // namespace Tavrin::Core
