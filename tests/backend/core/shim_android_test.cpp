// ShimAndroid through the JNI invocation API, against the Java test double of the bridge.
#include "backend/core/shim_android.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace Tavrin::Native {
namespace {

// One VM per process (the JVM cannot be created twice).
JNIEnv* TestEnv() {
  // The static runs its initialiser once per process. A failed creation is kept as null and not
  // retried, so SetUp then fails for each test with its own message.
  static JNIEnv* env = [] {
    JavaVM* vm = nullptr;
    JNIEnv* created = nullptr;
    std::string classPath = std::string("-Djava.class.path=") + LUMIVAR_TEST_JAVA_CLASSES;
    JavaVMOption options[2];
    // The option stores only a pointer, so classPath has to live until JNI_CreateJavaVM has
    // returned.
    options[0].optionString = classPath.data();
    options[1].optionString = const_cast<char*>("-Xrs");  // leave the process's signals alone
    // Zeroing leaves ignoreUnrecognized false, so the VM refuses to start on an option it does not
    // know instead of skipping it.
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = 2;
    args.options = options;
    if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&created), &args) != JNI_OK)
      return static_cast<JNIEnv*>(nullptr);
    // The shim gets the VM here, before SetUp asks for FromPlayer.
    ShimAndroid::SetJavaVM(vm);
    return created;
  }();
  return env;
}

// Loads the compiled double under the bridge's real name: same-length rename of the package.
void DefineBridgeClass(JNIEnv* env) {
  // From the second test on the class is already there, and a loader throws if the same class is
  // defined in it twice.
  if (jclass existing = env->FindClass("com/tavrin/native/utilities/NativeBridge")) {
    env->DeleteLocalRef(existing);
    return;
  }
  // The failed lookup leaves a NoClassDefFoundError pending, and most JNI calls must not be made
  // until it is cleared.
  env->ExceptionClear();
  std::ifstream in(std::string(LUMIVAR_TEST_JAVA_CLASSES) + "/com/tavrin/nativx/utilities/NativeBridge.class",
                   std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(bytes.empty());
  // A class file stores each name with its length in front. Both names have 27 characters, so the
  // swapped text still fits its length and no offset in the file moves.
  const std::string from = "com/tavrin/nativx/utilities", to = "com/tavrin/native/utilities";
  for (auto at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at))
    bytes.replace(at, from.size(), to);
  // FindClass called from native code with no Java caller searches the system class loader, so the
  // class must be defined in that loader for SetUp to find it.
  jclass loaderClass = env->FindClass("java/lang/ClassLoader");
  jmethodID systemLoader = env->GetStaticMethodID(loaderClass, "getSystemClassLoader", "()Ljava/lang/ClassLoader;");
  jobject loader = env->CallStaticObjectMethod(loaderClass, systemLoader);
  jclass defined = env->DefineClass("com/tavrin/native/utilities/NativeBridge", loader,
                                    reinterpret_cast<const jbyte*>(bytes.data()), static_cast<jsize>(bytes.size()));
  ASSERT_NE(defined, nullptr);
}

// The helpers reach the static fields of the Java double. Those fields live as long as the VM, so
// a value set in one test is still there in the next unless the test puts it back.
class ShimAndroidTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env = TestEnv();
    ASSERT_NE(env, nullptr) << "the JVM could not be created";
    DefineBridgeClass(env);
    bridge = env->FindClass("com/tavrin/native/utilities/NativeBridge");
    ASSERT_NE(bridge, nullptr);
    shim = ShimAndroid::FromPlayer();
  }
  void SetInt(const char* name, int value) {
    env->SetStaticIntField(bridge, env->GetStaticFieldID(bridge, name, "I"), value);
  }
  // The signature Z stands for a Java boolean, so the name must be that of a static boolean field.
  void SetBool(const char* name, bool value) {
    env->SetStaticBooleanField(bridge, env->GetStaticFieldID(bridge, name, "Z"), value ? JNI_TRUE : JNI_FALSE);
  }
  // The characters belong to the VM until they are released, so they are copied first. A null
  // field yields the text <null>, which makes a comparison fail readably instead of crashing.
  std::string GetString(const char* name) {
    auto text = static_cast<jstring>(
        env->GetStaticObjectField(bridge, env->GetStaticFieldID(bridge, name, "Ljava/lang/String;")));
    if (!text) return "<null>";
    const char* chars = env->GetStringUTFChars(text, nullptr);
    std::string result = chars;
    env->ReleaseStringUTFChars(text, chars);
    return result;
  }

  JNIEnv* env = nullptr;
  jclass bridge = nullptr;
  std::shared_ptr<ShimAndroid> shim;
};

TEST_F(ShimAndroidTest, IsBuiltWithThePlayersActivityAndAnswersFromTheBridge) {
  // The bridge recorded the activity it was given, which shows that FromPlayer passed the player's
  // own.
  EXPECT_EQ(GetString("activityName"), "player");
  EXPECT_EQ(shim->ApplicationBuildNumber(), "42");
  EXPECT_EQ(shim->OperatingSystem(), "Android 33");
  EXPECT_EQ(shim->LocaleCurrentRegionCode(), "US");
  EXPECT_EQ(shim->DirectoryApplicationSupport(), "/data/files");
  EXPECT_TRUE(shim->CanOpenURL("https://lumivar.example"));
  EXPECT_FALSE(shim->CanOpenURL("mailto:x"));
}

TEST_F(ShimAndroidTest, LanguagesCarryTheCurrentRegion) {
  ASSERT_EQ(shim->LocalePreferredLanguagesCount(), 3);
  EXPECT_EQ(shim->LocalePreferredLanguageAtIndex(0), "en_US");
  // The region is the device's current one, US, and is not derived from the language, so even
  // French comes out as fr_US.
  EXPECT_EQ(shim->LocalePreferredLanguageAtIndex(2), "fr_US");
}

TEST_F(ShimAndroidTest, TheTvAnswerTakesPrecedence) {
  struct Case {
    bool tablet, tv;
    const char* expected;
  };
  // The third row decides the precedence: with both flags set the answer is AndroidTV, not Tablet.
  for (const Case& c : {Case{false, false, "Phone"}, Case{true, false, "Tablet"}, Case{true, true, "AndroidTV"},
                        Case{false, true, "AndroidTV"}}) {
    SetBool("tablet", c.tablet);
    SetBool("tv", c.tv);
    EXPECT_EQ(shim->DevicePlatform(), c.expected);
  }
  // The flags are static in the Java class, so they are reset for the tests that run later in the
  // same VM.
  SetBool("tablet", false);
  SetBool("tv", false);
}

TEST_F(ShimAndroidTest, PackagePathsAskTheBridgeForTheAssetName) {
  // Only the part after the assets folder is passed on: a path ending in !/assets/levels.json asks
  // the bridge for levels.json. The content [1,2,3] is seven bytes, the size the byte form must
  // return.
  EXPECT_EQ(shim->AssetsFileContent("jar:file:///data/app/base.apk!/assets/levels.json"), "[1,2,3]");
  EXPECT_EQ(GetString("lastAsset"), "levels.json");
  EXPECT_EQ(shim->AssetsFileBytes("jar:file:///data/app/base.apk!/assets/levels.json").size(), 7u);
  EXPECT_THROW(shim->AssetsFileContent("jar:file:///base.apk!/assets/missing.json"), FileNotFoundError);
  EXPECT_THROW(shim->AssetsFileBytes("jar:file:///base.apk!/assets/missing.json"), FileNotFoundError);
}

TEST_F(ShimAndroidTest, JavaErrorsReachTheCallerAndLeaveNoPendingException) {
  SetBool("failCache", true);
  try {
    shim->DirectoryCache();
    FAIL() << "the bridge's exception must reach the caller";
  } catch (const JavaError& e) {
    EXPECT_NE(std::string(e.what()).find("no cache on this device"), std::string::npos);
  }
  // A Java exception left pending would spoil the next JNI call, so the shim has to clear it when
  // it turns it into a JavaError. The later DirectoryCache call succeeds on the same shim.
  EXPECT_FALSE(env->ExceptionCheck());
  SetBool("failCache", false);
  EXPECT_EQ(shim->DirectoryCache(), "/data/cache");
  EXPECT_THROW(shim->AttachCurrentThread(), JavaError) << "no maker's native library on this machine";
}

TEST_F(ShimAndroidTest, ReadsSystemProperties) {
  EXPECT_FALSE(shim->SystemProperty("http.proxyHost.unset").has_value());
  // Every Java VM defines java.version, so this checks a present value without any setup.
  EXPECT_TRUE(shim->SystemProperty("java.version").has_value());
}

}  // namespace
}  // namespace Tavrin::Native
