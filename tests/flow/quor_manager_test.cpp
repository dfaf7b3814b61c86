// The game-side binding of the backend, against the local backend server on loopback: the
// shipped defaults on a first start, the repeat series and its time-outs, a missing key, and the
// triggers of resume and reachability.
#include "flow/quor_manager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "backend/core/quor_core.h"
#include "backend/networking/quor_networking.h"
#include "engine/app/frame_loop.h"
#include "engine/core/clock.h"
#include "engine/render/headless_platform.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "flow/config/config.h"
#include "flow/config/kitty_config.h"
#include "tests/support/temp_dir.h"
#include "tools/backend_server/backend_server.h"

namespace Lumivar {
namespace {

using Engine::NetworkReachability;
using Tavrin::RemoteConfig::SourceConfig;

constexpr const char* CONFIG_PATH = "app/sdk/remote-config";

// The process-wide core sees this reachability, as the game's sees the device's.
Engine::ManualReachability& Reachability() {
  // Allocated once and never freed, because the process-wide core keeps the pointer and may
  // outlive any one test.
  static auto* reachability = new Engine::ManualReachability();
  return *reachability;
}

// A file that cannot be opened reads as empty text.
std::string Read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The stream closes on return, so the server finds a complete file. Only these keys are served;
// the others are missing on purpose, so that tests can see what a missing key turns into.
void WriteConfig(const std::filesystem::path& path, int undoSteps, bool withUndo = true) {
  std::ofstream out(path);
  out << R"([{"key":"show_rate_us_level","value":40},{"key":"start_showing_kitty_level_number","value":7})";
  if (withUndo) out << R"(,{"key":"undo_steps","value":)" << undoSteps << "}";
  out << "]";
}

// The fault applies to the given number of requests, after which the server answers normally. With
// the default of -1 it does not run out.
Tools::PathFault Status(int status, int times = -1) {
  Tools::PathFault fault;
  fault.status = status;
  fault.times = times;
  return fault;
}

// Held until the test lets it go, then answered as usual; once.
Tools::PathFault HeldOnce() {
  Tools::PathFault fault;
  fault.hold = true;
  fault.times = 1;
  return fault;
}

class QuorManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A static initializer runs once per process, however many tests there are. The shared core
    // gets its environment here, before the first call to Shared() below.
    static const bool environment = [] {
      // Never deleted, since the shared core uses the folder beyond the test that happened to
      // create it.
      static auto* folder = new TestSupport::TempDir();
      Tavrin::Core::QuorCore::SetSharedEnvironment(
          {.applicationSupportDirectory = [] { return folder->Path().string(); },
           .applicationId = "com.lumivar.test",
           .reachability = &Reachability(),
           .isDevice = false,
           .watchReachability = true});
      Tavrin::Core::QuorCore::SetContentEventsTrackerFactory([](const auto&) { return nullptr; });
      return true;
    }();
    (void)environment;
    // Reachability is shared by the whole process, and an earlier test may have left it offline.
    Reachability().Set(NetworkReachability::ReachableViaLocalAreaNetwork);
    // The observer takes in what an earlier test left, before this test's binding listens.
    Tavrin::Core::QuorCore::Shared().Observer().OnUpdate();
    Config::ResetToDefaults();
    WriteConfig(temp / "served.json", 5);
    server.SetRemoteConfigFile(temp / "served.json");
    server.Start();
    InstallFacade();
    // The core's queued callbacks run inside loop.Step(), on the thread of the test. Without
    // stepping the loop, no result would reach the manager.
    loop.DrainEachFrame(Tavrin::Core::QuorCore::Shared().Dispatcher().Queue());
  }

  // A fresh shared facade: it can be configured once only.
  void InstallFacade() {
    Tavrin::Networking::QuorNetworkingSetup networking;
    // The path is captured by value, so the function does not depend on the fixture object.
    networking.storageDirectory = [folder = temp.Path()] { return std::optional<std::filesystem::path>(folder); };
    // Asked anew on each call, so the transport follows changes made in the middle of a test.
    networking.clientSettings.transport.reachable = [] {
      return Reachability().Current() != NetworkReachability::NotReachable;
    };
    Tavrin::Networking::QuorNetworking::InstallShared(std::make_unique<Tavrin::Networking::QuorNetworking>(networking));
  }

  void TearDown() override {
    // A request still held would keep its fetch open and make the wait below run towards its
    // limit.
    server.ReleaseHeld();
    // Let the last fetch of the test end before its server and folder go.
    RunUntil([this] { return !manager || !manager->IsFetching(); });
  }

  // Creates the manager, subscribes to its updates and only then starts Initialize, so that the
  // very first update is recorded. The routine needs frames to advance: callers go on with
  // InitializeDone or RunUntil.
  QuorManager& Start() {
    QuorManagerSetup setup;
    setup.assetsPath = LUMIVAR_ASSETS_DIR;
    setup.persistentDataPath = temp / "data";
    setup.dataPath = temp.Path();
    setup.server = server.BaseUri();
    setup.reachability = &Reachability();
    manager = &scene.CreateNode("QuorManager").AddComponent<QuorManager>(setup);
    updates = manager->OnConfigUpdate().Attach([this] { sources.push_back(*manager->LastSource()); });
    loop.Step();
    initialize = manager->StartRoutine(manager->Initialize());
    return *manager;
  }

  // Frames until the condition holds; the wait on the real loopback server is bounded.
  template <class Condition>
  bool RunUntil(Condition condition) {
    // The limit uses the real clock and not the loop's manual one, so a stuck fetch ends the wait
    // even though engine time stands still.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      loop.Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  bool InitializeDone() {
    return RunUntil([this] { return manager->IsInitializeDone(); });
  }

  // Declared before the server, so the folder with the served file is removed only after the
  // server is gone.
  TestSupport::TempDir temp;
  // The server expects the token that the game is configured with.
  Tools::BackendServer server{[] {
    Tools::BackendServerOptions options;
    options.expectedToken = Config::QUOR_AUTHORIZATION_TOKEN;
    return options;
  }()};
  Engine::Scene scene;
  Engine::HeadlessPlatform platform{108, 192};
  Engine::ManualMonotonicClock clock;
  Engine::FrameLoop loop{scene, platform, clock};
  // The initializer is here for its side effect: it turns off drawing in every frame as the
  // fixture is built. The constant itself holds false.
  const bool quiet = (platform.drawEveryFrame = false);
  // Null until Start; TearDown checks for that.
  QuorManager* manager = nullptr;
  Engine::RoutineHandle initialize;
  Common::Subscription updates;
  std::vector<SourceConfig> sources;
};

TEST_F(QuorManagerTest, AFirstStartWithoutNetworkAppliesTheShippedDefaultsOnceWithoutARepeat) {
  // Set before Start, so the very first attempt already finds the device offline.
  Reachability().Set(NetworkReachability::NotReachable);
  Config::DEFAULT_UNDO_COUNT = 99;  // to see the defaults written, not kept
  QuorManager& quor = Start();
  ASSERT_TRUE(InitializeDone());
  EXPECT_EQ(Read(quor.RemoteConfigPath()),
            Read(std::filesystem::path(LUMIVAR_ASSETS_DIR) / "Config/DefaultConfig.json"));
  EXPECT_EQ(sources, (std::vector<SourceConfig>{SourceConfig::Default}));
  EXPECT_TRUE(Config::IsQUORConfigFetched);
  EXPECT_EQ(Config::DEFAULT_UNDO_COUNT, 3);
  EXPECT_EQ(KittyConfig::StartShowingKittyLevelNumber, 12);
  // The attempt is listed with its time-out although no request reached the server, and being
  // offline it is not repeated.
  EXPECT_EQ(quor.AttemptTimeouts(), (std::vector<int>{5000}));
  EXPECT_TRUE(server.RequestsTo(CONFIG_PATH).empty());
}

TEST_F(QuorManagerTest, AServerAnsweringErrorsGetsSixAttemptsWithGrowingTimeOuts) {
  // No count is given, so every attempt of the series fails.
  server.SetFault(CONFIG_PATH, Status(500));
  QuorManager& quor = Start();
  ASSERT_TRUE(InitializeDone());
  // The first attempt has 5 s. Repeat n then gets n * 5 s, from 5 s for the first repeat to 25 s
  // for the fifth, and then the series ends.
  EXPECT_EQ(quor.AttemptTimeouts(), (std::vector<int>{5000, 5000, 10000, 15000, 20000, 25000}));
  EXPECT_EQ(server.RequestsTo(CONFIG_PATH).size(), 6u);
  EXPECT_EQ(sources, std::vector<SourceConfig>(6, SourceConfig::Default)) << "each failure applies the cache";
  // The flag means that a configuration has been applied, not that the server delivered one.
  EXPECT_TRUE(Config::IsQUORConfigFetched);
}

// The game reads Config on the main thread only, so the binding writes it there, every time:
// after the failed attempts (the cache) as after the answer.
TEST_F(QuorManagerTest, TheConfigurationIsWrittenOnTheMainThreadOnly) {
  std::vector<std::pair<std::thread::id, int>> written;  // where, and the undo count then
  auto applied =
      Config::OnUpdated.Attach([&] { written.emplace_back(std::this_thread::get_id(), Config::DEFAULT_UNDO_COUNT); });
  // Two failures and then the real answer, so one series covers both ways of writing the
  // configuration.
  server.SetFault(CONFIG_PATH, Status(500, 2));
  Start();
  ASSERT_TRUE(InitializeDone());
  EXPECT_EQ(sources, (std::vector<SourceConfig>{SourceConfig::Default, SourceConfig::Default, SourceConfig::Remote}));
  const auto main = std::this_thread::get_id();
  // The undo count is 3 from the shipped defaults after each failure and 5 from the served file.
  // The thread to match is the one that steps the loop, which is this one.
  EXPECT_EQ(written, (std::vector<std::pair<std::thread::id, int>>{{main, 3}, {main, 3}, {main, 5}}));
}

TEST_F(QuorManagerTest, AnAnswerIsAppliedAndAMissingKeyGivesItsTypesDefault) {
  struct Case {
    bool withUndo;
    // Without the key the count becomes 0, the default of an int, and not the 3 that Config starts
    // with.
    int expectedUndo;
  };
  for (Case c : {Case{true, 5}, Case{false, 0}}) {
    SCOPED_TRACE(c.withUndo ? "with undo_steps" : "without undo_steps");
    WriteConfig(temp / "served.json", 5, c.withUndo);
    QuorManager& quor = Start();
    int updatesBefore = static_cast<int>(sources.size());
    ASSERT_TRUE(InitializeDone());
    ASSERT_EQ(sources.size(), static_cast<std::size_t>(updatesBefore + 1));
    EXPECT_EQ(sources.back(), SourceConfig::Remote);
    EXPECT_EQ(Config::DEFAULT_UNDO_COUNT, c.expectedUndo);
    EXPECT_EQ(Config::RateUsLevelNumber, 40);
    EXPECT_EQ(KittyConfig::StartShowingKittyLevelNumber, 7);
    EXPECT_FALSE(Config::IsRateUsEnabled) << "absent from the answer: the bool default";
    EXPECT_EQ(Read(quor.RemoteConfigPath()), Read(temp / "served.json")) << "the answer is the new cache";
    // A second round in one test needs a clean start: the old manager goes in the next frame, the
    // pointer is cleared because TearDown reads it, and a fresh facade is installed because a used
    // one cannot be configured again.
    quor.GetNode()->Destroy();
    loop.Step();
    manager = nullptr;
    sources.clear();
    InstallFacade();
  }
}

TEST_F(QuorManagerTest, AResumeDuringAFetchStartsNothing) {
  server.SetFault(CONFIG_PATH, HeldOnce());
  QuorManager& quor = Start();
  // Waits until the request sits at the server, so the resumes below surely fall into a running
  // fetch.
  ASSERT_TRUE(RunUntil([&] { return server.HeldCount() == 1; }));
  loop.Inject({Engine::PlatformEvent::Type::Pause, true});
  loop.Inject({Engine::PlatformEvent::Type::Pause, false});  // the first pause call only marks the start
  loop.Inject({Engine::PlatformEvent::Type::Pause, true});
  loop.Inject({Engine::PlatformEvent::Type::Pause, false});
  loop.Step();
  server.ReleaseHeld();
  ASSERT_TRUE(InitializeDone());
  // Neither resume adds an attempt, and the server sees a single request.
  EXPECT_EQ(quor.AttemptTimeouts(), (std::vector<int>{5000}));
  EXPECT_EQ(server.RequestsTo(CONFIG_PATH).size(), 1u);
  EXPECT_EQ(sources, (std::vector<SourceConfig>{SourceConfig::Remote}));

  // Once idle, a resume fetches again.
  loop.Inject({Engine::PlatformEvent::Type::Pause, true});
  loop.Inject({Engine::PlatformEvent::Type::Pause, false});
  // The fetch has ended, so this resume leads to a second update and a second request.
  ASSERT_TRUE(RunUntil([&] { return sources.size() == 2; }));
  EXPECT_EQ(server.RequestsTo(CONFIG_PATH).size(), 2u);
}

TEST_F(QuorManagerTest, LosingTheConnectionCancelsAndRegainingItFetchesWithTheCountReset) {
  server.SetFault(CONFIG_PATH, HeldOnce());
  QuorManager& quor = Start();
  ASSERT_TRUE(RunUntil([&] { return server.HeldCount() == 1; }));
  // The request is still held at the server, so only the loss of the connection can end this
  // fetch.
  Reachability().Set(NetworkReachability::NotReachable);
  ASSERT_TRUE(InitializeDone());
  EXPECT_EQ(sources, (std::vector<SourceConfig>{SourceConfig::Default})) << "cancelled: the cache, no repeat offline";
  EXPECT_EQ(quor.AttemptTimeouts(), (std::vector<int>{5000}));

  // Back online: a fresh series whose first failure repeats with 5 s, not 10 s.
  server.SetFault(CONFIG_PATH, Status(503, 1));
  // Regaining the connection starts the new fetch by itself; the test calls nothing on the
  // manager.
  Reachability().Set(NetworkReachability::ReachableViaCarrierDataNetwork);
  ASSERT_TRUE(RunUntil([&] { return !sources.empty() && sources.back() == SourceConfig::Remote; }));
  // In order: the cancelled attempt, the first of the new series, which gets the 503, and its
  // first repeat. Had the count carried over from before the loss, the last would be 10000.
  EXPECT_EQ(quor.AttemptTimeouts(), (std::vector<int>{5000, 5000, 5000}));
  EXPECT_EQ(Config::DEFAULT_UNDO_COUNT, 5);
  server.ReleaseHeld();
}

}  // namespace
}  // namespace Lumivar
