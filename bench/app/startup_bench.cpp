// The game's start with the backend SDK against the start without it, in the same run: the
// scene as the executable builds it, then frames until start-up has finished and the game
// screen has been drawn once (the first frame the player sees). With the backend, once with the
// local backend server reachable on loopback and once with the device offline. The backend's
// own work (configuring, the fetch) goes on after the measured frames and is waited for off the
// clock, so every iteration starts from the same state. The counter first_frame_ms is the time
// from building the scene to the end of the very first frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include "app/game_content.h"
#include "app/scene_outline.h"
#include "app/stand_ins.h"
#include "backend/core/quor_core.h"
#include "backend/networking/quor_networking.h"
#include "engine/app/frame_loop.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/preferences.h"
#include "engine/render/headless_platform.h"
#include "flow/config/config.h"
#include "flow/setup/setup.h"
#include "localization/localization_data.h"
#include "tests/support/temp_dir.h"
#include "tools/backend_server/backend_server.h"

namespace Lumivar {
namespace {

enum class Backend { None, Reachable, Offline };

Engine::ManualReachability& Reachability() {
  static auto* reachability = new Engine::ManualReachability();
  return *reachability;
}

TestSupport::TempDir& Folder() {
  static auto* folder = new TestSupport::TempDir();
  return *folder;
}

void PrepareCore() {
  static const bool prepared = [] {
    Tavrin::Core::QuorCore::SetSharedEnvironment(
        {.applicationSupportDirectory = [] { return Folder().Path().string(); },
         .applicationId = "com.lumivar.bench",
         .reachability = &Reachability(),
         .isDevice = false,
         .watchReachability = true});
    Tavrin::Core::QuorCore::SetContentEventsTrackerFactory([](const auto&) { return nullptr; });
    return true;
  }();
  (void)prepared;
}

void BM_StartToFirstGameFrame(benchmark::State& state) {
  const auto backend = static_cast<Backend>(state.range(0));
  PrepareCore();
  Tools::BackendServerOptions serverOptions;
  serverOptions.expectedToken = Config::QUOR_AUTHORIZATION_TOKEN;
  Tools::BackendServer server{serverOptions};
  server.Start();
  GameContent content = LoadGameContent(LUMIVAR_ASSETS_DIR);
  LocalizationAssets localization = LoadLocalizationAssets(LUMIVAR_ASSETS_DIR);
  std::chrono::steady_clock::duration firstFrame{};
  Engine::ManualWallClock wallClock(Engine::SystemTime{} + std::chrono::hours(24 * 20000));
  for (auto _ : state) {
    state.PauseTiming();
    Config::ResetToDefaults();
    Reachability().Set(backend == Backend::Offline ? Engine::NetworkReachability::NotReachable
                                                   : Engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    Tavrin::Core::QuorCore::Shared().Observer().OnUpdate();
    TestSupport::TempDir data;
    Tavrin::Networking::QuorNetworkingSetup networking;
    networking.storageDirectory = [folder = data.Path()] { return std::optional<std::filesystem::path>(folder); };
    networking.clientSettings.transport.reachable = [] {
      return Reachability().Current() != Engine::NetworkReachability::NotReachable;
    };
    Tavrin::Networking::QuorNetworking::InstallShared(std::make_unique<Tavrin::Networking::QuorNetworking>(networking));
    Engine::MemoryPreferences preferences;
    std::optional<StandIns> standIns;  // before the scene: its components use them
    auto scene = std::make_unique<Engine::Scene>();
    Engine::HeadlessPlatform platform(1080, 1920);
    Engine::ManualMonotonicClock clock;
    state.ResumeTiming();

    SceneServices services{preferences, wallClock, content, standIns.emplace(*scene, wallClock)};
    services.localization = localization;
    if (backend != Backend::None) {
      QuorManagerSetup setup;
      setup.assetsPath = LUMIVAR_ASSETS_DIR;
      setup.persistentDataPath = data / "data";
      setup.server = server.BaseUri();
      setup.reachability = &Reachability();
      services.backend = setup;
    }
    const auto started = std::chrono::steady_clock::now();
    GameScene game = BuildGameScene(*scene, services);
    Engine::FrameLoop loop(*scene, platform, clock);
    loop.DrainEachFrame(Tavrin::Core::QuorCore::Shared().Dispatcher().Queue());
    loop.Step();  // the first frame on screen
    firstFrame += std::chrono::steady_clock::now() - started;
    while (!game.setup->IsInitialized() && loop.FramesRun() < 120) loop.Step();
    loop.Step();  // the game screen, drawn

    state.PauseTiming();
    if (game.quorManager) {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      while (!game.quorManager->IsInitializeDone() && std::chrono::steady_clock::now() < deadline) {
        loop.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      if (!game.quorManager->IsInitializeDone()) state.SkipWithError("the backend never finished its start");
      if (backend == Backend::Reachable &&
          game.quorManager->LastSource() != Tavrin::RemoteConfig::SourceConfig::Remote) {
        state.SkipWithError("the reachable server's configuration was not applied");
      }
    }
    scene.reset();
    state.ResumeTiming();
  }
  state.counters["first_frame_ms"] =
      std::chrono::duration<double, std::milli>(firstFrame).count() / static_cast<double>(state.iterations());
}
BENCHMARK(BM_StartToFirstGameFrame)
    ->Arg(static_cast<int>(Backend::None))
    ->Arg(static_cast<int>(Backend::Reachable))
    ->Arg(static_cast<int>(Backend::Offline))
    ->ArgName("backend_none0_reachable1_offline2")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace Lumivar
