/*
 * Answers the native bridge's questions by calling a Java wrapper object through JNI. FromPlayer
 * takes the stored Java VM and the player's current activity and constructs the shim, which keeps
 * global references to the wrapper and its class. Each call then fetches the calling thread's
 * environment, looks the method up by name and signature, calls it and turns a Java exception into
 * JavaError before using the result. SetJavaVM must therefore come before FromPlayer, and calls
 * into Java need a thread attached to the VM. Asset reads try the file system first and the
 * wrapper second.
 */
#include "backend/core/shim_android.h"

#include <dlfcn.h>

#include <atomic>
#include <filesystem>

#include "backend/core/shim_editor.h"

namespace Tavrin::Native {
namespace {

std::atomic<JavaVM*> processVm{nullptr};

// JNI's FindClass wants slashes, so "java.lang.System" becomes "java/lang/System".
std::string SlashName(const char* dotted) {
  std::string name = dotted;
  for (auto& c : name) {
    if (c == '.') c = '/';
  }
  return name;
}

// Turns a pending Java exception into JavaError (clearing it), so errors reach the caller.
void ThrowIfJavaException(JNIEnv* env, const std::string& context) {
  if (!env->ExceptionCheck()) return;
  jthrowable thrown = env->ExceptionOccurred();
  // Cleared before the calls below, because JNI forbids most functions while an exception is
  // pending. The local reference in thrown keeps the object for toString.
  env->ExceptionClear();
  std::string description = context;
  if (thrown) {
    jclass throwableClass = env->FindClass("java/lang/Throwable");
    jmethodID toString =
        throwableClass ? env->GetMethodID(throwableClass, "toString", "()Ljava/lang/String;") : nullptr;
    if (toString) {
      auto text = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
      if (!env->ExceptionCheck() && text) {
        const char* chars = env->GetStringUTFChars(text, nullptr);
        description += ": ";
        description += chars;
        env->ReleaseStringUTFChars(text, chars);
        env->DeleteLocalRef(text);
      }
      // toString can throw as well; that second exception is dropped and the message is then the
      // context alone.
      env->ExceptionClear();
    }
    if (throwableClass) env->DeleteLocalRef(throwableClass);
    env->DeleteLocalRef(thrown);
  }
  throw JavaError(description);
}

// Null becomes nullopt, which keeps it apart from an empty string. The local reference is deleted
// here, so the caller must not use text afterwards.
std::optional<std::string> ToString(JNIEnv* env, jstring text) {
  if (!text) return std::nullopt;
  const char* chars = env->GetStringUTFChars(text, nullptr);
  std::string result = chars ? chars : "";
  env->ReleaseStringUTFChars(text, chars);
  env->DeleteLocalRef(text);
  return result;
}

// Deletes a local reference when the call that made it ends.
struct LocalRef {
  JNIEnv* env;
  jobject ref;
  ~LocalRef() {
    if (ref) env->DeleteLocalRef(ref);
  }
};

}  // namespace

void ShimAndroid::SetJavaVM(JavaVM* vm) { processVm.store(vm); }
JavaVM* ShimAndroid::GetJavaVM() { return processVm.load(); }

ShimAndroid::ShimAndroid(JavaVM* vm, jobject activity) : _vm(vm) {
  if (!_vm) throw JavaError("No Java VM for the native bridge");
  JNIEnv* env = Env();
  jclass local = env->FindClass(SlashName(WRAPPER_CLASS).c_str());
  ThrowIfJavaException(env, std::string("Cannot find ") + WRAPPER_CLASS);
  if (!local) throw JavaError(std::string("Cannot find ") + WRAPPER_CLASS);
  // A local reference holds only on this thread and until the native call returns; the global one
  // lets later calls from other threads use the class.
  _class = static_cast<jclass>(env->NewGlobalRef(local));
  env->DeleteLocalRef(local);
  // JNI names every constructor "<init>" with a void return. Method looks in _class, so the class
  // has to be set before this line.
  jmethodID constructor = Method(env, "<init>", "(Landroid/app/Activity;)V");
  jobject wrapper = env->NewObject(_class, constructor, activity);
  ThrowIfJavaException(env, "Cannot construct the native bridge");
  _wrapper = env->NewGlobalRef(wrapper);
  env->DeleteLocalRef(wrapper);
}

ShimAndroid::~ShimAndroid() {
  JNIEnv* env = nullptr;
  // Asks the VM directly instead of through Env, which throws on an unattached thread; a
  // destructor must not let an exception out.
  if (_vm && _vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_OK && env) {
    if (_wrapper) env->DeleteGlobalRef(_wrapper);
    if (_class) env->DeleteGlobalRef(_class);
  }
}

std::shared_ptr<ShimAndroid> ShimAndroid::FromPlayer() {
  JavaVM* vm = GetJavaVM();
  if (!vm) throw JavaError("No Java VM for the native bridge");
  JNIEnv* env = nullptr;
  if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK || !env) {
    throw JavaError("The calling thread is not attached to the Java VM");
  }
  jclass player = env->FindClass(SlashName(PLAYER_CLASS).c_str());
  ThrowIfJavaException(env, std::string("Cannot find ") + PLAYER_CLASS);
  LocalRef playerRef{env, player};
  jfieldID field = env->GetStaticFieldID(player, PLAYER_ACTIVITY_FIELD, "Landroid/app/Activity;");
  ThrowIfJavaException(env, std::string("Cannot find ") + PLAYER_CLASS + "." + PLAYER_ACTIVITY_FIELD);
  jobject activity = env->GetStaticObjectField(player, field);
  ThrowIfJavaException(env, "Cannot read the current activity");
  // The activity's local reference is needed only until the wrapper's constructor has run; it is
  // released on return and also when construction throws.
  LocalRef activityRef{env, activity};
  return std::make_shared<ShimAndroid>(vm, activity);
}

// A JNIEnv belongs to one thread, so it is fetched for every call and not kept in a field.
JNIEnv* ShimAndroid::Env() const {
  JNIEnv* env = nullptr;
  if (_vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK || !env) {
    throw JavaError("The calling thread is not attached to the Java VM");
  }
  return env;
}

jmethodID ShimAndroid::Method(JNIEnv* env, const char* name, const char* signature) const {
  jmethodID method = env->GetMethodID(_class, name, signature);
  ThrowIfJavaException(env, std::string("Cannot find bridge method ") + name);
  if (!method) throw JavaError(std::string("Cannot find bridge method ") + name);
  return method;
}

int ShimAndroid::CallInt(const char* name) {
  JNIEnv* env = Env();
  // "()I" stands for no arguments and an int result. The value means nothing if Java threw, so the
  // exception check comes before the return.
  jint value = env->CallIntMethod(_wrapper, Method(env, name, "()I"));
  ThrowIfJavaException(env, name);
  return value;
}

bool ShimAndroid::CallBool(const char* name) {
  JNIEnv* env = Env();
  jboolean value = env->CallBooleanMethod(_wrapper, Method(env, name, "()Z"));
  ThrowIfJavaException(env, name);
  return value == JNI_TRUE;
}

// Gives nullopt when Java returns null and throws JavaError when it throws. The args array carries
// no types, so its entries must match the signature in number and kind.
std::optional<std::string> ShimAndroid::CallString(const char* name, const char* signature, jvalue* args) {
  JNIEnv* env = Env();
  auto text = static_cast<jstring>(env->CallObjectMethodA(_wrapper, Method(env, name, signature), args));
  ThrowIfJavaException(env, name);
  return ToString(env, text);
}

std::string ShimAndroid::ApplicationBuildNumber() { return std::to_string(CallInt("versionCode")); }

std::string ShimAndroid::DevicePlatform() {
  bool isTablet = CallBool("isTablet");
  bool isTV = CallBool("isTV");
  // TV is tested first, so a device that reports both TV and tablet is "AndroidTV".
  if (isTV) return "AndroidTV";
  return isTablet ? "Tablet" : "Phone";
}

std::string ShimAndroid::OperatingSystem() { return "Android " + std::to_string(CallInt("sdkVersion")); }

int ShimAndroid::LocalePreferredLanguagesCount() { return CallInt("preferredLanguageCount"); }

std::string ShimAndroid::LocalePreferredLanguageAtIndex(int index) {
  // The region is the device's current one, whatever the index. Language "en" with region "US"
  // gives "en_US"; a null from Java counts as empty, so no region gives "en_".
  std::string region = LocaleCurrentRegionCode();
  jvalue args[1];
  args[0].i = index;
  return CallString("preferredLanguageAt", "(I)Ljava/lang/String;", args).value_or("") + "_" + region;
}

std::string ShimAndroid::LocaleCurrentRegionCode() {
  return CallString("regionCode", "()Ljava/lang/String;").value_or("");
}

std::string ShimAndroid::DirectoryCache() { return CallString("cacheDirectory", "()Ljava/lang/String;").value_or(""); }

std::string ShimAndroid::DirectoryApplicationSupport() {
  return CallString("applicationSupportDirectory", "()Ljava/lang/String;").value_or("");
}

// Keeps what follows the first marker: "base.apk!/assets/data/a.json" gives "data/a.json". Without
// the marker the result is nullopt, and the callers use the name as it was given.
std::optional<std::string> ShimAndroid::AssetNameFromPath(const std::string& path) {
  static constexpr std::string_view marker = "!/assets/";
  auto at = path.find(marker);
  if (at == std::string::npos) return std::nullopt;
  return path.substr(at + marker.size());
}

std::string ShimAndroid::AssetsFileContent(const std::string& fileName) {
  std::error_code ec;
  // The error_code form returns false instead of throwing, so a path that cannot be checked goes
  // on to the asset lookup.
  if (std::filesystem::is_regular_file(fileName, ec)) return ReadWholeFile(fileName);
  auto asset = AssetNameFromPath(fileName).value_or(fileName);
  JNIEnv* env = Env();
  jstring name = env->NewStringUTF(asset.c_str());
  LocalRef nameRef{env, name};
  jvalue args[1];
  args[0].l = name;
  auto text = CallString("assetsFileContent", "(Ljava/lang/String;)Ljava/lang/String;", args);
  // Only null counts as a missing asset; an empty file comes back as an empty string.
  if (!text) throw FileNotFoundError(asset);
  return *text;
}

std::vector<std::uint8_t> ShimAndroid::AssetsFileBytes(const std::string& fileName) {
  std::error_code ec;
  if (std::filesystem::is_regular_file(fileName, ec)) {
    auto text = ReadWholeFile(fileName);
    return std::vector<std::uint8_t>(text.begin(), text.end());
  }
  auto asset = AssetNameFromPath(fileName).value_or(fileName);
  JNIEnv* env = Env();
  jstring name = env->NewStringUTF(asset.c_str());
  LocalRef nameRef{env, name};
  auto array = static_cast<jbyteArray>(
      env->CallObjectMethod(_wrapper, Method(env, "assetsFileBytes", "(Ljava/lang/String;)[B"), name));
  // Checked before the null test, so a Java exception surfaces as JavaError and only a plain null
  // result becomes FileNotFoundError.
  ThrowIfJavaException(env, "assetsFileBytes");
  if (!array) throw FileNotFoundError(asset);
  LocalRef arrayRef{env, array};  // released after conversion, whatever happens
  jsize length = env->GetArrayLength(array);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
  // Java bytes are signed; writing them straight into the unsigned buffer keeps the bits, so -1
  // arrives as 255. An empty array skips the copy and gives an empty vector.
  if (length > 0) env->GetByteArrayRegion(array, 0, length, reinterpret_cast<jbyte*>(bytes.data()));
  if (env->ExceptionCheck()) {
    env->ExceptionClear();
    throw FileNotFoundError(asset);
  }
  return bytes;
}

bool ShimAndroid::CanOpenURL(const std::string& url) {
  JNIEnv* env = Env();
  jstring text = env->NewStringUTF(url.c_str());
  LocalRef textRef{env, text};
  jboolean value = env->CallBooleanMethod(_wrapper, Method(env, "canOpenUrl", "(Ljava/lang/String;)Z"), text);
  ThrowIfJavaException(env, "canOpenUrl");
  return value == JNI_TRUE;
}

bool ShimAndroid::AttachCurrentThread() {
  // RTLD_NOLOAD yields a handle only if the library is already in the process; the second dlopen
  // loads it otherwise. The handle is not closed, so the function found in it stays callable.
  void* library = dlopen(NATIVE_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
  if (!library) library = dlopen(NATIVE_LIBRARY, RTLD_NOW);
  if (!library) throw JavaError(std::string("Cannot load ") + NATIVE_LIBRARY);
  // dlsym knows no types, so the exported function must really take no arguments and return bool.
  auto attach = reinterpret_cast<bool (*)()>(dlsym(library, "AttachCurrentThread"));
  if (!attach) throw JavaError(std::string("Cannot find AttachCurrentThread in ") + NATIVE_LIBRARY);
  return attach();
}

// Calls java.lang.System directly and not the wrapper, so it needs only an attached thread from
// this object. A property that is not set gives nullopt.
std::optional<std::string> ShimAndroid::SystemProperty(const std::string& name) {
  JNIEnv* env = Env();
  jclass system = env->FindClass("java/lang/System");
  ThrowIfJavaException(env, "Cannot find java.lang.System");
  LocalRef systemRef{env, system};
  jmethodID getProperty = env->GetStaticMethodID(system, "getProperty", "(Ljava/lang/String;)Ljava/lang/String;");
  ThrowIfJavaException(env, "Cannot find System.getProperty");
  jstring key = env->NewStringUTF(name.c_str());
  LocalRef keyRef{env, key};
  auto value = static_cast<jstring>(env->CallStaticObjectMethod(system, getProperty, key));
  ThrowIfJavaException(env, "System.getProperty");
  return ToString(env, value);
}

}  // namespace Tavrin::Native
