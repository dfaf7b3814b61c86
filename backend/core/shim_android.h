// ShimAndroid: the native bridge on Android, through JNI to the maker's bridge class
// WRAPPER_CLASS, constructed once with the current activity.
//
// Contract:
// - Every member calls the bridge on the calling thread, which must be attached to the Java VM
//   (the main thread is; a worker calls AttachCurrentThread() first).
// - A Java exception, a missing class or a missing method becomes JavaError with the Java
//   side's description; package-file members add FileNotFoundError.
// Built into the Android library; on desktop it is only compiled (and tested against a Java
// test double of the bridge) so that it keeps building without a device.
#pragma once

#include <jni.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "backend/core/native_shim.h"

namespace Tavrin::Native {

class JavaError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ShimAndroid final : public INativeShim {
 public:
  static constexpr const char* WRAPPER_CLASS = "com.tavrin.native.utilities.NativeBridge";
  // The engine's Android player class and its static field holding the current activity.
  static constexpr const char* PLAYER_CLASS = "com.lumivar.engine.LumivarPlayer";
  static constexpr const char* PLAYER_ACTIVITY_FIELD = "currentActivity";
  static constexpr const char* NATIVE_LIBRARY = "libQXNativeUtils.so";

  // Constructs the bridge with `activity` (a local or global reference; not kept).
  ShimAndroid(JavaVM* vm, jobject activity);
  ~ShimAndroid() override;
  ShimAndroid(const ShimAndroid&) = delete;
  ShimAndroid& operator=(const ShimAndroid&) = delete;

  // The process's VM (set by JNI_OnLoad, or by the host that created the VM).
  static void SetJavaVM(JavaVM* vm);
  static JavaVM* GetJavaVM();
  // Asks the engine's player class for the activity and builds the shim with it.
  static std::shared_ptr<ShimAndroid> FromPlayer();

  std::string ApplicationBuildNumber() override;
  std::string DevicePlatform() override;
  std::string OperatingSystem() override;
  int LocalePreferredLanguagesCount() override;
  std::string LocalePreferredLanguageAtIndex(int index) override;
  std::string LocaleCurrentRegionCode() override;
  std::string DirectoryCache() override;
  std::string DirectoryApplicationSupport() override;
  std::string AssetsFileContent(const std::string& fileName) override;
  std::vector<std::uint8_t> AssetsFileBytes(const std::string& fileName) override;
  bool CanOpenURL(const std::string& url) override;
  bool AttachCurrentThread() override;

  // java.lang.System.getProperty(name); absent when Java answers null.
  std::optional<std::string> SystemProperty(const std::string& name);

  // The asset name the bridge is asked for: what follows "!/assets/" in a package path.
  static std::optional<std::string> AssetNameFromPath(const std::string& path);

 private:
  JNIEnv* Env() const;
  jmethodID Method(JNIEnv* env, const char* name, const char* signature) const;
  int CallInt(const char* name);
  bool CallBool(const char* name);
  std::optional<std::string> CallString(const char* name, const char* signature, jvalue* args = nullptr);

  JavaVM* _vm;
  jclass _class = nullptr;
  jobject _wrapper = nullptr;
};

}  // namespace Tavrin::Native
