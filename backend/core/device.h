// Device: which platform this build is for, and the engine's device identifier.
#pragma once

#include <functional>
#include <string>

namespace Tavrin::Native {

class Device {
 public:
  static Device& Current();

#ifdef __ANDROID__
  static constexpr bool IS_EDITOR = false, IS_ANDROID = true, IS_IOS = false;
#elif defined(__APPLE__) && defined(LUMIVAR_IOS)
  static constexpr bool IS_EDITOR = false, IS_ANDROID = false, IS_IOS = true;
#else
  static constexpr bool IS_EDITOR = true, IS_ANDROID = false, IS_IOS = false;
#endif

  bool IsEditor() const { return IS_EDITOR; }
  bool IsAndroid() const { return IS_ANDROID; }
  bool IsIOS() const { return IS_IOS; }

  // The engine's device unique identifier; empty until the engine installs its source.
  std::string IDFV() const;
  void SetIdfvSource(std::function<std::string()> source);

 private:
  Device() = default;
  std::function<std::string()> _idfvSource;
};

}  // namespace Tavrin::Native
