// NativeUtilities: the static front of the native bridge. Every member forwards to the shim of
// this build (ShimAndroid on Android, ShimEditor elsewhere), created on first use.
//
// Contract: the shim is created once, thread-safely; a failed creation fails that use and the
// next use tries again. Tests and the engine may install their own shim first (SetInstance).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "backend/core/native_shim.h"

namespace Tavrin::Native {

class NativeUtilities {
 public:
  static constexpr int MAX_PREFERED_LANGUAGES = 6;

  static INativeShim& Instance();
  // Replaces the shim (nullptr goes back to creating this build's own on next use).
  static void SetInstance(std::shared_ptr<INativeShim> shim);

  static std::string CurrentLocaleRegionCode() { return Instance().LocaleCurrentRegionCode(); }
  static std::string AppBuildNumber() { return Instance().ApplicationBuildNumber(); }
  static std::string DevicePlatform() { return Instance().DevicePlatform(); }
  static std::string OperatingSystem() { return Instance().OperatingSystem(); }
  // At most MAX_PREFERED_LANGUAGES entries, index 0 first; "en" alone when the shim knows none.
  static std::vector<std::string> LocalePreferredLanguages();
  static std::string CachePath() { return Instance().DirectoryCache(); }
  static std::string ApplicationSupportPath() { return Instance().DirectoryApplicationSupport(); }
  static std::string AssetsFileContent(const std::string& fileName) { return Instance().AssetsFileContent(fileName); }
  static std::vector<std::uint8_t> AssetsFileBytes(const std::string& fileName) {
    return Instance().AssetsFileBytes(fileName);
  }
  static bool CanOpenURL(const std::string& url) { return Instance().CanOpenURL(url); }
  static bool AttachCurrentThread() { return Instance().AttachCurrentThread(); }
};

}  // namespace Tavrin::Native
