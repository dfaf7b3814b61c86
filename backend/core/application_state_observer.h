// ApplicationStateObserver: turns the engine's pause and focus hooks and the device's
// connectivity into the three events the backend core republishes.
//
// Contract (main thread):
// - Pausing raises ApplicationPaused once; resuming raises nothing.
// - Regaining focus raises ApplicationFocused: on a device only after a pause (a focus change
//   without a pause raises nothing), elsewhere every time. Losing focus raises nothing.
// - On a device, every frame compares the reachability with the last kind seen and raises
//   InternetConnectionChanged once per change, with the new kind.
#pragma once

#include <optional>

#include "common/event.h"
#include "engine/device/reachability.h"
#include "engine/scene/component.h"

namespace Tavrin::Core {

class ApplicationStateObserver : public Engine::Component {
 public:
  // `reachability` may be null (then always the local area network); `isDevice` is true on
  // Android and iOS builds. Connectivity is watched on devices, or where `watchReachability`
  // says so (a desktop game whose reachability stand-in can go offline).
  ApplicationStateObserver(const Engine::IReachability* reachability, bool isDevice,
                           std::optional<bool> watchReachability = std::nullopt);

  Common::Event<> ApplicationFocused;
  Common::Event<> ApplicationPaused;
  Common::Event<Engine::NetworkReachability> InternetConnectionChanged;

  void OnUpdate() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationFocus(bool focused) override;

  Engine::NetworkReachability LastReachability() const { return _networkReachability; }

 private:
  Engine::NetworkReachability CurrentReachability() const;

  const Engine::IReachability* _reachability;
  bool _wasPaused = false;
  bool _isDevice;
  bool _shouldCheckReachability;
  Engine::NetworkReachability _networkReachability = Engine::NetworkReachability::ReachableViaLocalAreaNetwork;
};

}  // namespace Tavrin::Core
