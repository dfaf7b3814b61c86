// MainThreadHandoff: how the networking layer hands work to the main thread. The default goes
// through TorvelMainThreadDispatcher::Instance(), failing with its error when no dispatcher
// exists; tests may pass their own.
#pragma once

#include <functional>

namespace Tavrin::Networking {

using MainThreadHandoff = std::function<void(std::function<void()>)>;

MainThreadHandoff DispatcherHandoff();

}  // namespace Tavrin::Networking
