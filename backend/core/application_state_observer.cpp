/*
 * Filters the engine's frame, pause and focus callbacks against remembered state, the last
 * reachability and a pending-pause flag, and raises events for what passes.
 */
#include "backend/core/application_state_observer.h"

namespace Tavrin::Core {

ApplicationStateObserver::ApplicationStateObserver(const Engine::IReachability* reachability, bool isDevice,
                                                   std::optional<bool> watchReachability)
    : _reachability(reachability), _isDevice(isDevice), _shouldCheckReachability(watchReachability.value_or(isDevice)) {
  // Baseline for OnUpdate, so the first frame raises nothing unless the connection has changed
  // since construction.
  _networkReachability = CurrentReachability();
}

Engine::NetworkReachability ApplicationStateObserver::CurrentReachability() const {
  return _reachability ? _reachability->Current() : Engine::NetworkReachability::ReachableViaLocalAreaNetwork;
}

void ApplicationStateObserver::OnUpdate() {
  if (!_shouldCheckReachability) return;
  auto current = CurrentReachability();
  if (current == _networkReachability) return;
  // Stored before raising, so a handler that calls LastReachability gets the new kind.
  _networkReachability = current;
  InternetConnectionChanged.Raise(current);
}

void ApplicationStateObserver::OnApplicationPause(bool paused) {
  if (!paused) return;
  _wasPaused = true;
  ApplicationPaused.Raise();
}

void ApplicationStateObserver::OnApplicationFocus(bool focused) {
  if (!focused) return;
  if (_isDevice) {
    // One pause allows one focus event: after pause, focus, focus, the second focus stops here.
    if (!_wasPaused) return;
    _wasPaused = false;
  }
  ApplicationFocused.Raise();
}

}  // namespace Tavrin::Core
