// ShimEditor: the desktop answers of the native bridge — fixed facts of a desktop build, both
// directories at the engine's persistent data folder, package files read from disk.
#pragma once

#include <filesystem>
#include <string>

#include "backend/core/native_shim.h"

namespace Tavrin::Native {

class ShimEditor final : public INativeShim {
 public:
  // The engine's persistent data folder and operating-system description.
  ShimEditor(std::filesystem::path persistentDataPath, std::string operatingSystem);
  // The same, in a region ("DE", "US"; the automation mode's and the command line's choice).
  ShimEditor(std::filesystem::path persistentDataPath, std::string operatingSystem, std::string regionCode);
  // Resolves both from the engine for this application.
  ShimEditor();

  std::string ApplicationBuildNumber() override { return "1"; }
  std::string DevicePlatform() override { return "Desktop"; }
  std::string OperatingSystem() override { return _operatingSystem; }
  int LocalePreferredLanguagesCount() override { return 1; }
  std::string LocalePreferredLanguageAtIndex(int) override { return "en"; }
  std::string LocaleCurrentRegionCode() override { return _regionCode; }
  std::string DirectoryCache() override { return _persistentDataPath.string(); }
  std::string DirectoryApplicationSupport() override { return _persistentDataPath.string(); }
  std::string AssetsFileContent(const std::string& fileName) override;
  std::vector<std::uint8_t> AssetsFileBytes(const std::string& fileName) override;
  bool CanOpenURL(const std::string&) override { return true; }
  bool AttachCurrentThread() override { return false; }

  // "Linux 6.1.0 x86_64" style text of the running system.
  static std::string DescribeOperatingSystem();

 private:
  std::filesystem::path _persistentDataPath;
  std::string _operatingSystem;
  std::string _regionCode = "en";
};

// Reads a whole file; FileNotFoundError when it cannot be opened. Shared with ShimAndroid,
// which reads paths on disk before asking the package.
std::string ReadWholeFile(const std::filesystem::path& path);

}  // namespace Tavrin::Native
