// INativeShim: the operating-system facts the engine does not give, asked of one platform
// implementation (ShimAndroid on Android, ShimEditor on desktop). Members keep the bridge's order.
//
// Errors of the platform reach the caller unchanged; the package-file members fail with
// FileNotFoundError carrying the file's name.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace Tavrin::Native {

class FileNotFoundError : public std::runtime_error {
 public:
  explicit FileNotFoundError(std::string fileName)
      : std::runtime_error("File not found: " + fileName), fileName_(std::move(fileName)) {}
  const std::string& FileName() const { return fileName_; }

 private:
  std::string fileName_;
};

class INativeShim {
 public:
  virtual ~INativeShim() = default;
  virtual std::string ApplicationBuildNumber() = 0;
  virtual std::string DevicePlatform() = 0;
  virtual std::string OperatingSystem() = 0;
  virtual int LocalePreferredLanguagesCount() = 0;
  virtual std::string LocalePreferredLanguageAtIndex(int index) = 0;
  virtual std::string LocaleCurrentRegionCode() = 0;
  virtual std::string DirectoryCache() = 0;
  virtual std::string DirectoryApplicationSupport() = 0;
  virtual std::string AssetsFileContent(const std::string& fileName) = 0;
  virtual std::vector<std::uint8_t> AssetsFileBytes(const std::string& fileName) = 0;
  virtual bool CanOpenURL(const std::string& url) = 0;
  virtual bool AttachCurrentThread() = 0;
};

}  // namespace Tavrin::Native
