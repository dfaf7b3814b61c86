// QuorCore: the root of the backend SDK, once per process. Creating it prepares what every other
// part relies on: the storage directory, the main-thread dispatcher and the observer of focus,
// pause and connectivity, whose events it republishes.
//
// Contract:
// - Shared() creates the core on first use (thread-safely; the first use is on the main thread)
//   from the environment installed by SetSharedEnvironment, or this build's defaults.
// - StorageDirectory() is the application-support directory joined with the application
//   identifier, created with its parents; absent (and logged) when it cannot be created.
// - The events are raised on the main thread, from the observer's hooks; subscribing is safe
//   from any thread.
// - The dispatcher and observer are components of the core's object, named OBJECT_NAME; the
//   frame loop drives them (OnUpdate, OnApplicationPause, OnApplicationFocus).
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "backend/core/application_state_observer.h"
#include "backend/core/quor_device_platform.h"
#include "backend/core/torvel_main_thread_dispatcher.h"
#include "common/event.h"
#include "engine/device/reachability.h"

namespace Tavrin::Core {

struct QuorCoreEnvironment {
  // The platform's application-support directory; defaults to the native bridge's answer.
  std::function<std::string()> applicationSupportDirectory;
  // Defaults to the configured application identifier.
  std::string applicationId;
  // The device's connectivity; null counts as the local area network.
  const Engine::IReachability* reachability = nullptr;
  // Android or iOS: focus follows pauses and connectivity is watched. Defaults to the build's.
  std::optional<bool> isDevice;
};

class QuorCore {
 public:
  static constexpr const char* OBJECT_NAME = "[QUORCore]";

  static QuorCore& Shared();
  // Takes effect only before the first Shared().
  static void SetSharedEnvironment(QuorCoreEnvironment environment);

  explicit QuorCore(QuorCoreEnvironment environment);
  QuorCore(const QuorCore&) = delete;
  QuorCore& operator=(const QuorCore&) = delete;

  Common::Event<> OnApplicationFocused;
  Common::Event<> OnApplicationPaused;
  Common::Event<Engine::NetworkReachability> OnInternetConnectionChanged;

  const std::optional<std::filesystem::path>& StorageDirectory() const { return _storageDirectory; }
  QuorDevicePlatform DevicePlatform() const;
  // The platform given with the options of Configure.
  void SetOptionsDevicePlatform(QuorDevicePlatform platform) { _optionsDevicePlatform = platform; }

  const std::string& ObjectName() const { return _objectName; }
  TorvelMainThreadDispatcher& Dispatcher() { return *_dispatcher; }
  ApplicationStateObserver& Observer() { return *_observer; }

 private:
  std::string _objectName = OBJECT_NAME;
  std::optional<std::filesystem::path> _storageDirectory;
  QuorDevicePlatform _optionsDevicePlatform = QuorDevicePlatform::Automatic;
  std::unique_ptr<TorvelMainThreadDispatcher> _dispatcher;
  std::unique_ptr<ApplicationStateObserver> _observer;
  Common::Subscriptions _subscriptions;
};

}  // namespace Tavrin::Core
