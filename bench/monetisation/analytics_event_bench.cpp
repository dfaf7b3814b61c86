// The cost of one gameplay event on the main thread: "game_stats" to both services through the
// desktop stand-ins, with analytics.jsonl written (what a player's run pays) against the same
// with the journal in memory only (the baseline).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/device/device_info.h"
#include "engine/scene/scene.h"
#include "flow/game_controller.h"
#include "monetisation/analytics/analytics_names.h"
#include "monetisation/analytics/analytics_sdk_manager.h"
#include "monetisation/analytics/analytics_sdk_send_event.h"
#include "monetisation/analytics/attribution_manager.h"
#include "monetisation/analytics/attribution_send_event.h"
#include "platform/analytics/desktop_analytics.h"

namespace {

using namespace Lumivar;

void SendGameStats(benchmark::State& state, bool toFile) {
  const auto folder = std::filesystem::temp_directory_path() / "lumivar-analytics-bench";
  // A journal left behind by an interrupted run would otherwise still be in the folder when this
  // one starts.
  std::filesystem::remove_all(folder);
  // The senders in the loop are static calls that receive no manager, and the library may call
  // this function several times in one process, so shared state is reset before and after each
  // run.
  AnalyticsSdkManager::ResetShared();
  {
    // This block ends before the folder is deleted, so the journal and everything built on it are
    // destroyed first.
    Engine::Scene scene;
    AnalyticsJournal journal(toFile ? folder : std::filesystem::path{});
    DesktopAttributionSdk attribution(journal, ATTRIBUTION_TOKEN_NAMES);
    // The delay of 0 runs on the scene's timer queue, which is why a single frame before the loop
    // is enough.
    DesktopAnalyticsSdk analytics(journal, Engine::TimerQueue::Of(scene), {.readyAfterSeconds = 0});
    DesktopCrashReporting crash;
    Engine::FixedDeviceInfo device;
    auto& node = scene.CreateNode("Analytics");
    auto& game = node.AddComponent<GameController>();
    game.Initialize(GameType::Standart, {});
    auto& manager = node.AddComponent<AnalyticsSdkManager>(analytics, crash, device);
    auto& attributionManager = node.AddComponent<AttributionManager>(attribution);
    manager.Initialize();
    attributionManager.Initialize(&game, nullptr);
    Engine::FrameTime time;
    time.frameCount = 1;
    scene.RunFrame(time);  // the dependency check answers
    for (auto _ : state) {
      AttributionSendEvent::GameStats(42, 7, true);
      AnalyticsSdkSendEvent::GameStats("31", 42, 7, true);
      // Entries are taken only when the count after a pair of sends is a multiple of 4096; the
      // other iterations time just the two sends and this check.
      if (journal.Count() % 4096 == 0) benchmark::DoNotOptimize(journal.TakeUnread());
    }
    // Each iteration sends one event to each service, so 1,000 iterations count as 2,000 items.
    state.SetItemsProcessed(state.iterations() * 2);
  }
  AnalyticsSdkManager::ResetShared();
  std::filesystem::remove_all(folder);
}

void BM_GameStatsBothServicesInMemory(benchmark::State& state) { SendGameStats(state, false); }
void BM_GameStatsBothServicesToFile(benchmark::State& state) { SendGameStats(state, true); }

BENCHMARK(BM_GameStatsBothServicesInMemory);
BENCHMARK(BM_GameStatsBothServicesToFile);

}  // namespace
