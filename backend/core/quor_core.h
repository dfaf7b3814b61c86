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
// - Configure (backend configuration): see quor_core_options.h.
// - The dispatcher and the observer live with the core. The dispatcher's queue is drained by the
//   frame loop (FrameLoop::DrainEachFrame(Dispatcher().Queue())); the core's object in a scene,
//   named OBJECT_NAME (AttachTo), hands the frame's update, pause and focus to the observer and
//   runs the dispatcher's routines.
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "backend/core/application_state_observer.h"
#include "backend/core/async.h"
#include "backend/core/quor_core_options.h"
#include "backend/core/quor_device_platform.h"
#include "backend/core/torvel_main_thread_dispatcher.h"
#include "common/event.h"
#include "engine/device/reachability.h"
#include "engine/scene/component.h"
#include "engine/scene/scene.h"

namespace Tavrin::Core {

// What the core is created over; the defaults are the running game's.
struct QuorCoreSetup {
  // The platform's application-support directory; defaults to the native bridge's answer.
  std::function<std::string()> applicationSupportDirectory;
  // Defaults to the configured application identifier.
  std::string applicationId;
  // The device's connectivity; null counts as the local area network.
  const Engine::IReachability* reachability = nullptr;
  // Android or iOS: focus follows pauses and connectivity is watched. Defaults to the build's.
  std::optional<bool> isDevice;
  // Watch connectivity even off a device (a desktop game with a reachability stand-in).
  std::optional<bool> watchReachability;
};

class QuorCore;

// QuorCoreHost: the core's object in a scene ("[QUORCore]"). It hands the frame's hooks (update,
// pause, focus) to the core's observer and runs the dispatcher's routines. The core itself lives
// for the process; a scene that ends takes its host with it, and the next scene attaches anew.
class QuorCoreHost final : public Engine::Component {
 public:
  explicit QuorCoreHost(QuorCore& core) : _core(core) {}
  void OnCreated() override;
  void OnUpdate() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationFocus(bool focused) override;
  std::string TypeName() const override { return "QuorCoreHost"; }

 private:
  QuorCore& _core;
};

class QuorCore {
 public:
  static constexpr const char* OBJECT_NAME = "[QUORCore]";

  static QuorCore& Shared();
  // Takes effect only before the first Shared().
  static void SetSharedEnvironment(QuorCoreSetup environment);

  explicit QuorCore(QuorCoreSetup environment);
  QuorCore(const QuorCore&) = delete;
  QuorCore& operator=(const QuorCore&) = delete;

  Common::Event<> OnApplicationFocused;
  Common::Event<> OnApplicationPaused;
  Common::Event<Engine::NetworkReachability> OnInternetConnectionChanged;

  const std::optional<std::filesystem::path>& StorageDirectory() const { return _storageDirectory; }
  QuorDevicePlatform DevicePlatform() const;
  // The platform given with the options of Configure.
  void SetOptionsDevicePlatform(QuorDevicePlatform platform) { _optionsDevicePlatform = platform; }

  // Turns the SDK on: configures the networking facade and creates the content-events tracker
  // (quor_core_configure.cpp; link lumivar_backend_core_configure). Fails when the facade's
  // configuration fails; a second call replaces Options and the tracker, then fails.
  Task<void> Configure(QuorCoreOptions options);
  bool IsConfigured() const { return _isConfigured.load(); }
  QuorCoreOptions Options() const;
  // The tracker of the shared core; null before Configure.
  static std::shared_ptr<ContentEvents::ContentEventsTracker> ContentEvents();
  std::shared_ptr<ContentEvents::ContentEventsTracker> ContentEventsTracker() const;
  // How Configure makes the tracker; by default the HTTP tracker over the default storage.
  // Tests install their own; an empty factory restores the default.
  static void SetContentEventsTrackerFactory(ContentEventsTrackerFactory factory);

  const std::string& ObjectName() const { return _objectName; }
  // Puts the core's object into the scene (once per scene; later calls return the same host).
  QuorCoreHost& AttachTo(Engine::Scene& scene);
  TorvelMainThreadDispatcher& Dispatcher() { return *_dispatcher; }
  ApplicationStateObserver& Observer() { return *_observer; }

 private:
  std::string _objectName = OBJECT_NAME;
  std::optional<std::filesystem::path> _storageDirectory;
  QuorDevicePlatform _optionsDevicePlatform = QuorDevicePlatform::Automatic;
  std::unique_ptr<TorvelMainThreadDispatcher> _dispatcher;
  std::unique_ptr<ApplicationStateObserver> _observer;
  Common::Subscriptions _subscriptions;
  mutable std::mutex _configurationLock;
  std::atomic<bool> _isConfigured{false};
  QuorCoreOptions _options;
  std::shared_ptr<ContentEvents::ContentEventsTracker> _contentEventsTracker;
};

}  // namespace Tavrin::Core
