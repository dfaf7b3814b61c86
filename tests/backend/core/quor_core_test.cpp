/*
 * Builds QuorCore from hand-made environments and checks what it derives from them: the storage
 * folder, the application events it passes on and the device platform it reports. Each test
 * creates its own core over a temporary folder, so the tests share no core or files. None of them
 * calls Configure, so these results hold for a core without networking. Application events are
 * triggered by calling the core's observer directly, in place of a running engine.
 */
#include "backend/core/quor_core.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace Tavrin::Core {
namespace {

TEST(QuorCoreTest, StorageDirectoryIsSupportDirectoryJoinedWithTheApplicationIdAndIsCreated) {
  TestSupport::TempDir temp;
  // The getter refers to temp by reference, which works because temp is declared first and so
  // outlives the core. Neither support nor nested exists yet, so several levels have to be
  // created.
  QuorCore core({.applicationSupportDirectory = [&] { return (temp / "support" / "nested").string(); },
                 .applicationId = "com.example.game",
                 .reachability = nullptr,
                 .isDevice = false,
                 .watchReachability = std::nullopt});
  ASSERT_TRUE(core.StorageDirectory().has_value());
  EXPECT_EQ(*core.StorageDirectory(), temp / "support" / "nested" / "com.example.game");
  EXPECT_TRUE(std::filesystem::is_directory(*core.StorageDirectory()));
  EXPECT_EQ(core.ObjectName(), "[QUORCore]");
}

TEST(QuorCoreTest, AStorageDirectoryThatCannotBeCreatedIsAbsentAndLogged) {
  // The capture starts before the core is built, so a message logged during construction is seen
  // as well.
  TestSupport::LogCapture log;
  TestSupport::TempDir temp;
  // With a regular file at the parent path, the folder com.example.game cannot be created below
  // it. The stream is a temporary, so the file is closed before the core starts.
  std::ofstream(temp / "blocker") << "a file where a folder should go";
  QuorCore core({.applicationSupportDirectory = [&] { return (temp / "blocker").string(); },
                 .applicationId = "com.example.game",
                 .reachability = nullptr,
                 .isDevice = false,
                 .watchReachability = std::nullopt});
  EXPECT_FALSE(core.StorageDirectory().has_value());
  EXPECT_TRUE(log.Contains("[QUORCore] Failed to create storage directory: "));
  EXPECT_TRUE(TorvelMainThreadDispatcher::Exists()) << "the hand-off exists even without storage";
}

TEST(QuorCoreTest, RepublishesTheObserversEvents) {
  TestSupport::TempDir temp;
  Engine::ManualReachability reachability;
  QuorCore core({.applicationSupportDirectory = [&] { return temp.Path().string(); },
                 .applicationId = "id",
                 .reachability = &reachability,
                 .isDevice = true,
                 .watchReachability = std::nullopt});
  std::vector<std::string> events;
  // Declared after the core and the vector, so it is destroyed before both of them.
  Common::Subscriptions subscriptions;
  subscriptions += core.OnApplicationPaused.Attach([&] { events.push_back("paused"); });
  subscriptions += core.OnApplicationFocused.Attach([&] { events.push_back("focused"); });
  subscriptions += core.OnInternetConnectionChanged.Attach(
      [&](Engine::NetworkReachability kind) { events.push_back("net" + std::to_string(static_cast<int>(kind))); });
  core.Observer().OnApplicationPause(true);
  core.Observer().OnApplicationFocus(true);
  reachability.Set(Engine::NetworkReachability::ReachableViaCarrierDataNetwork);
  // The connection event is expected by the end of this update. ReachableViaCarrierDataNetwork has
  // the value 1, which gives net1.
  core.Observer().OnUpdate();
  EXPECT_EQ(events, (std::vector<std::string>{"paused", "focused", "net1"}));
}

TEST(QuorCoreTest, DevicePlatformFollowsTheOptionsUnlessAutomatic) {
  TestSupport::TempDir temp;
  QuorCore core({.applicationSupportDirectory = [&] { return temp.Path().string(); },
                 .applicationId = "id",
                 .reachability = nullptr,
                 .isDevice = false,
                 .watchReachability = std::nullopt});
  EXPECT_EQ(core.DevicePlatform(), QuorDevicePlatform::Automatic) << "a desktop build";
  // An explicit platform is reported as it is, even though this is a desktop build and not a
  // device.
  core.SetOptionsDevicePlatform(QuorDevicePlatform::IOS);
  EXPECT_EQ(core.DevicePlatform(), QuorDevicePlatform::IOS);
}

}  // namespace
}  // namespace Tavrin::Core
