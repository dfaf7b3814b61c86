// QuorCore::Configure over the shared networking facade, against the local server.
#include <gtest/gtest.h>

#include "backend/campaigns/content_events_tracker.h"
#include "backend/core/quor_core.h"
#include "backend/networking/quor_networking.h"
#include "tests/backend/networking/network_test_support.h"
#include "tests/support/temp_dir.h"
#include "tools/backend_server/backend_server.h"

namespace Tavrin::Core {
namespace {

using Async::RunAndWait;
using Networking::QuorNetworking;

const std::string TOKEN = "TestToken0000000000000000000000000000000000000000000000000000";

// Gives each test a started local server, a new shared networking facade driven by manual timers,
// and a tracker factory that only records what it is asked for. The facade and the factory are
// process-wide, so they are replaced in SetUp instead of being built by the tests.
class QuorCoreConfigureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server.Start();
    Networking::QuorNetworkingSetup setup;
    setup.deviceInfo.idfv = [] { return "IDFV-1"; };
    setup.timings.timers = timers;
    setup.mainThread = pump.Handoff();
    // By value: a shared facade outlives the test, and its queue may still save after teardown.
    setup.storageDirectory = [path = temp.Path()] { return std::optional(path); };
    // Installing a new facade per test means networking starts out unconfigured, which both the
    // configured and the not-configured checks below depend on.
    QuorNetworking::InstallShared(std::make_unique<QuorNetworking>(std::move(setup)));
    // The factory keeps a copy of each configuration and returns a null tracker, so the tests can
    // inspect the settings without a tracker running.
    QuorCore::SetContentEventsTrackerFactory([this](const ContentEventsConfiguration& configuration) {
      made.push_back(configuration);
      return std::shared_ptr<ContentEvents::ContentEventsTracker>();
    });
  }
  // The factory captures this fixture and is held statically, so it has to be dropped before the
  // fixture is destroyed.
  void TearDown() override { QuorCore::SetContentEventsTrackerFactory({}); }

  QuorCore MakeCore() {
    return QuorCore({.applicationSupportDirectory = [path = temp.Path().string()] { return path; },
                     .applicationId = "com.example.game",
                     .reachability = nullptr,
                     .isDevice = false,
                     .watchReachability = std::nullopt});
  }
  // The values are picked to be visible afterwards: Android differs from the Automatic that a
  // desktop build reports, and the proxy workaround is on for Sandbox only, so a true flag in the
  // facade must have come from these options.
  QuorCoreOptions Options(QuorCoreEnvironment environment, Networking::QuorServer serverChoice) {
    QuorCoreOptions options;
    options.Environment = environment;
    options.AuthorizationToken = TOKEN;
    options.DevicePlatform = QuorDevicePlatform::Android;
    options.UseProxyWorkaround = environment == QuorCoreEnvironment::Sandbox;
    options.Server = std::move(serverChoice);
    return options;
  }

  TestSupport::TempDir temp;
  Tools::BackendServer server{Tools::BackendServerOptions{}};
  std::shared_ptr<NetworkTestSupport::ManualTimerSource> timers =
      std::make_shared<NetworkTestSupport::ManualTimerSource>();
  NetworkTestSupport::MainThreadPump pump;
  // One entry per factory call, in call order, so its size also tells how many trackers were
  // requested.
  std::vector<ContentEventsConfiguration> made;
};

TEST_F(QuorCoreConfigureTest, ConfigureSetsUpTheFacadeAndTheTrackerWithTheOptions) {
  QuorCore core(MakeCore());
  EXPECT_FALSE(core.IsConfigured());
  EXPECT_EQ(core.ContentEventsTracker(), nullptr) << "no tracker before Configure";
  RunAndWait(core.Configure(Options(QuorCoreEnvironment::Sandbox, Networking::QuorServer(server.BaseUri()))));

  EXPECT_TRUE(core.IsConfigured());
  EXPECT_EQ(core.Options().Environment, QuorCoreEnvironment::Sandbox);
  EXPECT_EQ(core.DevicePlatform(), QuorDevicePlatform::Android) << "the options' platform wins over Automatic";
  auto& networking = QuorNetworking::Shared();
  EXPECT_TRUE(networking.IsConfigured());
  EXPECT_EQ(networking.CurrentServer().Uri(), server.BaseUri());
  EXPECT_TRUE(networking.UseProxyWorkaround());
  // The assertion has to stop the test on a wrong count, because the next lines index the first
  // element.
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0].Environment, QuorCoreEnvironment::Sandbox);
  EXPECT_EQ(made[0].SendInterval, std::chrono::minutes(1));
  EXPECT_EQ(made[0].MaxEventsPerRequest, 60);
  // The session request may reach the server after Configure has completed, so the test polls for
  // it and does not check just once.
  ASSERT_TRUE(NetworkTestSupport::WaitFor([&] { return server.RequestsTo("nexum/api/sessions").size() == 1; }));
}

TEST_F(QuorCoreConfigureTest, ASecondConfigureReplacesTheOptionsThenFailsAndTheFirstNetworkingStays) {
  QuorCore core(MakeCore());
  RunAndWait(core.Configure(Options(QuorCoreEnvironment::Production, Networking::QuorServer(server.BaseUri()))));
  // The second call gets as far as storing its options and asking for a tracker before networking
  // refuses it. So afterwards the environment is Sandbox and two configurations are recorded,
  // while the server is still the one from the first call.
  EXPECT_THROW(RunAndWait(core.Configure(Options(QuorCoreEnvironment::Sandbox, Networking::QuorServer::Qa1()))),
               std::logic_error);
  EXPECT_EQ(core.Options().Environment, QuorCoreEnvironment::Sandbox);
  EXPECT_EQ(made.size(), 2u) << "the tracker is replaced";
  EXPECT_EQ(QuorNetworking::Shared().CurrentServer().Uri(), server.BaseUri());
}

TEST_F(QuorCoreConfigureTest, AMissingTokenFailsConfigure) {
  QuorCore core(MakeCore());
  auto options = Options(QuorCoreEnvironment::Production, Networking::QuorServer(server.BaseUri()));
  // An empty token is rejected with invalid_argument, and the check after it shows that the facade
  // was left unconfigured.
  options.AuthorizationToken.clear();
  EXPECT_THROW(RunAndWait(core.Configure(options)), std::invalid_argument);
  EXPECT_FALSE(QuorNetworking::Shared().IsConfigured());
}

// A plain TEST is used because the fixture would install its recording factory, and this case
// needs the default one. It therefore sets up its own server, pump and facade.
TEST(QuorCoreContentEventsTest, TheSharedCoreHasNoTrackerBeforeConfigureAndTheDefaultFactoryMakesOne) {
  TestSupport::TempDir temp;
  Tools::BackendServer server{Tools::BackendServerOptions{}};
  server.Start();
  NetworkTestSupport::MainThreadPump pump;
  // The environment is set before anything here touches the shared core, whose storage folder is
  // derived from it.
  QuorCore::SetSharedEnvironment({.applicationSupportDirectory = [path = temp.Path()] { return path.string(); },
                                  .applicationId = "com.example.game",
                                  .reachability = nullptr,
                                  .isDevice = false,
                                  .watchReachability = std::nullopt});
  Networking::QuorNetworkingSetup setup;
  setup.timings.timers = std::make_shared<NetworkTestSupport::ManualTimerSource>();
  setup.mainThread = pump.Handoff();
  QuorNetworking::InstallShared(std::make_unique<QuorNetworking>(std::move(setup)));

  EXPECT_EQ(QuorCore::ContentEvents(), nullptr);
  QuorCoreOptions options;
  options.AuthorizationToken = TOKEN;
  options.Server = Networking::QuorServer(server.BaseUri());
  RunAndWait(QuorCore::Shared().Configure(options));
  EXPECT_NE(QuorCore::ContentEvents(), nullptr);
  EXPECT_TRUE(std::filesystem::exists(*QuorCore::Shared().StorageDirectory())) << "the queue file's folder";
}

}  // namespace
}  // namespace Tavrin::Core
