/*
 * Builds the shared core from a stored setup and connects it to the running scene. The constructor
 * makes the storage directory, then the dispatcher and the observer, and forwards the observer's
 * events to the core's own. The scene's host feeds the observer with frame, pause and focus calls,
 * so those reach it only after AttachTo. Options and the tracker are read under one configuration
 * lock.
 */
#include "backend/core/quor_core.h"

#include <system_error>

#include "backend/core/device.h"
#include "backend/core/native_utilities.h"
#include "engine/core/log.h"
#include "lumivar/build_settings.h"

namespace Tavrin::Core {
namespace {

QuorCoreSetup& SharedEnvironment() {
  static QuorCoreSetup environment;
  return environment;
}

std::optional<std::filesystem::path> CreateStorageDirectory(const QuorCoreSetup& environment) {
  // Errors from the directory lookup end here as well as file-system errors, so the core is still
  // created, only without a storage directory.
  try {
    std::string support = environment.applicationSupportDirectory ? environment.applicationSupportDirectory()
                                                                  : Native::NativeUtilities::ApplicationSupportPath();
    std::string id = environment.applicationId.empty() ? BuildSettings::APPLICATION_ID : environment.applicationId;
    std::filesystem::path directory = std::filesystem::path(support) / id;
    std::filesystem::create_directories(directory);
    if (!std::filesystem::is_directory(directory)) {
      throw std::filesystem::filesystem_error("not a directory", directory,
                                              std::make_error_code(std::errc::not_a_directory));
    }
    return directory;
  } catch (const std::exception& e) {
    Engine::Log::Error("[QUORCore] Failed to create storage directory: {}", e.what());
    return std::nullopt;
  }
}

}  // namespace

QuorCore& QuorCore::Shared() {
  // Never destroyed: its object, dispatcher and observer live for the whole process.
  static QuorCore* core = new QuorCore(SharedEnvironment());
  return *core;
}

// Only overwrites the stored setup; Shared copies it once, when it constructs the core.
void QuorCore::SetSharedEnvironment(QuorCoreSetup environment) { SharedEnvironment() = std::move(environment); }

QuorCore::QuorCore(QuorCoreSetup environment) {
  _storageDirectory = CreateStorageDirectory(environment);
  // A value given in the setup wins over the build, so an explicit false holds even on Android.
  bool isDevice = environment.isDevice.value_or(Native::Device::IS_ANDROID || Native::Device::IS_IOS);
  _dispatcher = std::make_unique<TorvelMainThreadDispatcher>();
  _observer =
      std::make_unique<ApplicationStateObserver>(environment.reachability, isDevice, environment.watchReachability);
  // The handlers capture this, so they need the core to stay at its address; its copying is
  // deleted.
  _subscriptions += _observer->ApplicationFocused.Attach([this] { OnApplicationFocused.Raise(); });
  _subscriptions += _observer->ApplicationPaused.Attach([this] { OnApplicationPaused.Raise(); });
  _subscriptions += _observer->InternetConnectionChanged.Attach(
      [this](Engine::NetworkReachability kind) { OnInternetConnectionChanged.Raise(kind); });
}

QuorCoreHost& QuorCore::AttachTo(Engine::Scene& scene) {
  if (Engine::Node* node = scene.Find(_objectName)) {
    if (auto* host = node->GetComponent<QuorCoreHost>()) return *host;
  }
  return scene.CreateNode(_objectName).AddComponent<QuorCoreHost>(*this);
}

// Runs for each new host, so after a scene change the dispatcher is given the new host's handle.
void QuorCoreHost::OnCreated() { _core.Dispatcher().SetRoutineHost(Engine::HandleOf<Engine::Component>(*this)); }
void QuorCoreHost::OnUpdate() { _core.Observer().OnUpdate(); }
void QuorCoreHost::OnApplicationPause(bool paused) { _core.Observer().OnApplicationPause(paused); }
void QuorCoreHost::OnApplicationFocus(bool focused) { _core.Observer().OnApplicationFocus(focused); }

QuorDevicePlatform QuorCore::DevicePlatform() const {
  // A platform set through the options wins over the build's. A desktop build without one still
  // answers Automatic.
  if (_optionsDevicePlatform != QuorDevicePlatform::Automatic) return _optionsDevicePlatform;
  if (Native::Device::IS_ANDROID) return QuorDevicePlatform::Android;
  if (Native::Device::IS_IOS) return QuorDevicePlatform::IOS;
  return QuorDevicePlatform::Automatic;
}

}  // namespace Tavrin::Core

namespace Tavrin::Core {

QuorCoreOptions QuorCore::Options() const {
  // Copied under the lock, so the caller's options stay as they were when the stored ones are
  // replaced.
  std::lock_guard lock(_configurationLock);
  return _options;
}

std::shared_ptr<ContentEvents::ContentEventsTracker> QuorCore::ContentEventsTracker() const {
  // The caller shares ownership, so a tracker already handed out outlives its replacement in the
  // core.
  std::lock_guard lock(_configurationLock);
  return _contentEventsTracker;
}

std::shared_ptr<ContentEvents::ContentEventsTracker> QuorCore::ContentEvents() {
  return Shared().ContentEventsTracker();
}

}  // namespace Tavrin::Core
