// Facts about the device and the application, as the backend's device information and the
// analytics senders report them.
//
// DesktopDeviceInfo:
// - The unique identifier is 32 lower-case hex digits, generated once and kept in the file
//   "device_id" of the persistent data folder (not the preferences store, so clearing saved
//   progress keeps it, as a phone's identifier survives). A missing or damaged file gets a new
//   identifier, written atomically; when the folder cannot be written the identifier still
//   holds for this run.
// - The model is the machine's product name (DMI), else "<system> <machine>" from uname.
// - Identifier and version come from the build settings; the build number is derived from
//   the version ("1.4.2" → 10402).
// - The culture follows the locale environment (culture.h).
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace Engine {

class IDeviceInfo {
 public:
  virtual ~IDeviceInfo() = default;
  virtual std::string DeviceUniqueIdentifier() const = 0;
  virtual std::string DeviceModel() const = 0;
  virtual std::string ApplicationIdentifier() const = 0;
  virtual std::string Version() const = 0;
  virtual int BuildNumber() const = 0;
  virtual std::string SystemCulture() const = 0;
};

// Set by hand (tests, the automation mode).
class FixedDeviceInfo final : public IDeviceInfo {
 public:
  std::string deviceUniqueIdentifier = "0123456789abcdef0123456789abcdef";
  std::string deviceModel = "Test Device";
  std::string applicationIdentifier = "com.example.test";
  std::string version = "0.0.0";
  int buildNumber = 0;
  std::string systemCulture = "en-US";

  std::string DeviceUniqueIdentifier() const override { return deviceUniqueIdentifier; }
  std::string DeviceModel() const override { return deviceModel; }
  std::string ApplicationIdentifier() const override { return applicationIdentifier; }
  std::string Version() const override { return version; }
  int BuildNumber() const override { return buildNumber; }
  std::string SystemCulture() const override { return systemCulture; }
};

// "major.minor.patch" → major * 10000 + minor * 100 + patch; 0 when it does not parse.
int BuildNumberFromVersion(const std::string& version);

struct DesktopDeviceOptions {
  std::filesystem::path dataFolder;
  std::filesystem::path productNameFile = "/sys/devices/virtual/dmi/id/product_name";
  std::function<std::optional<std::string>(const char*)> getEnv;  // default: the process environment
  std::function<std::string()> newIdentifier;                     // default: 16 bytes of /dev/urandom
  std::string applicationIdentifier;                              // default: the build settings
  std::string version;
};

class DesktopDeviceInfo final : public IDeviceInfo {
 public:
  explicit DesktopDeviceInfo(DesktopDeviceOptions options);

  std::string DeviceUniqueIdentifier() const override { return identifier_; }
  std::string DeviceModel() const override { return model_; }
  std::string ApplicationIdentifier() const override { return applicationIdentifier_; }
  std::string Version() const override { return version_; }
  int BuildNumber() const override { return BuildNumberFromVersion(version_); }
  std::string SystemCulture() const override;

  static bool IsValidIdentifier(const std::string& text);
  static std::string RandomIdentifier();

 private:
  std::string LoadOrCreateIdentifier();
  std::string ReadModel() const;

  DesktopDeviceOptions options_;
  std::string applicationIdentifier_, version_, identifier_, model_;
};

}  // namespace Engine
