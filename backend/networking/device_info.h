// DeviceInfo: who is asking — the device identifier, region, model, advertising identifier
// (only while the user allows ad tracking), application version and preferred languages — as
// the backend facade sends it with every request.
//
// Contract of GetInfo:
// - The plain facts are read at once from the sources; then the advertising-identifier
//   provider is asked once. Its first answer completes the operation (later answers change
//   nothing); an answer's non-empty error text is logged as "RequestAdvertisingId error: ...".
// - A provider that fails at once fails the operation with its error.
// - A provider that does not answer within `timeout` completes it without the identifier (and
//   logs why): a stuck plug-in must not hold requests, or the backend's configuration, forever.
// - Continues on the worker pool; never blocks a thread while waiting.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/core/async.h"
#include "backend/networking/network_timings.h"
#include "engine/device/device_info.h"
#include "platform/advertising_id/advertising_id_provider.h"

namespace Tavrin::Networking {

class IDeviceInfo {
 public:
  virtual ~IDeviceInfo() = default;
  virtual const std::optional<std::string>& Idfv() const = 0;
  virtual const std::string& Region() const = 0;
  virtual const std::string& Device() const = 0;
  virtual const std::optional<std::string>& Idfa() const = 0;
  virtual const std::string& AppVersion() const = 0;
  virtual const std::vector<std::string>& PreferredLanguages() const = 0;
};

// Where the facts come from. Unset members fall back to the native bridge and the engine's
// device (see DeviceInfoSources::Defaults).
struct DeviceInfoSources {
  std::function<std::string()> idfv;
  std::function<std::string()> region;
  std::function<std::vector<std::string>()> preferredLanguages;
  std::function<std::string()> deviceModel;
  std::function<std::string()> appVersion;
  std::shared_ptr<Platform::IAdvertisingIdProvider> advertisingIdProvider;  // null: no identifier

  // Fills every unset reader: identifier, model and version from the device facts installed by
  // InstallDefaults (the running game's engine device), else the native bridge and the build;
  // region and languages from the native bridge; the advertising-identifier provider from the
  // installed one (none installed: no identifier).
  DeviceInfoSources WithDefaults() const;
  // The game installs its engine device and advertising-identifier stand-in once at start, so
  // that a facade built with no sources still says who is asking. Both must live for the process.
  static void InstallDefaults(std::shared_ptr<const Engine::IDeviceInfo> device,
                              std::shared_ptr<Platform::IAdvertisingIdProvider> advertisingIdProvider);
  // Identifier, model and version from the engine's device facts (which must outlive the
  // sources); region and languages stay with the native bridge.
  static DeviceInfoSources FromDevice(std::shared_ptr<const Engine::IDeviceInfo> device,
                                      std::shared_ptr<Platform::IAdvertisingIdProvider> advertisingIdProvider);
};

class DeviceInfo final : public IDeviceInfo {
 public:
  DeviceInfo() = default;
  DeviceInfo(std::optional<std::string> idfv, std::string region, std::string device, std::optional<std::string> idfa,
             std::string appVersion, std::vector<std::string> preferredLanguages);

  const std::optional<std::string>& Idfv() const override { return _idfv; }
  const std::string& Region() const override { return _region; }
  const std::string& Device() const override { return _device; }
  const std::optional<std::string>& Idfa() const override { return _idfa; }
  const std::string& AppVersion() const override { return _appVersion; }
  const std::vector<std::string>& PreferredLanguages() const override { return _preferredLanguages; }

  static Core::Task<DeviceInfo> GetInfo(DeviceInfoSources sources, std::chrono::milliseconds timeout,
                                        std::shared_ptr<ITimerSource> timers);

 private:
  std::optional<std::string> _idfv;
  std::string _region;
  std::string _device;
  std::optional<std::string> _idfa;
  std::string _appVersion;
  std::vector<std::string> _preferredLanguages;
};

}  // namespace Tavrin::Networking
