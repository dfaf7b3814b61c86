/*
 * Supplies the default handoff, a callable that looks up the dispatcher on each call, not when it
 * is made.
 */
#include "backend/networking/main_thread_handoff.h"

#include "backend/core/torvel_main_thread_dispatcher.h"

namespace Tavrin::Networking {

MainThreadHandoff DispatcherHandoff() {
  return [](std::function<void()> action) { Core::TorvelMainThreadDispatcher::Instance().Enqueue(std::move(action)); };
}

}  // namespace Tavrin::Networking
