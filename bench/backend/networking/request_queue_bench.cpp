// The persistent request queue: draining 1,000 permanent requests against the local server, and
// the cost of adding one request while 1,000 or 10,000 are pending (a journal append flushed to
// disk, with a compaction now and then), against the baseline of the same run: one plain durable
// append of a record of the same size.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <future>

#include "backend/networking/json_network_storage.h"
#include "backend/networking/network_session_queue.h"
#include "tests/backend/networking/network_test_support.h"
#include "tests/support/temp_dir.h"
#include "tools/backend_server/backend_server.h"

namespace {

using namespace Tavrin::Networking;

constexpr const char* EVENT_PATH = "nexum/api/event/new";

std::shared_ptr<NetworkRequest> Event(const std::string& baseUri, int number) {
  auto request = std::make_shared<NetworkRequest>(baseUri, EVENT_PATH, "POST");
  request->AddParameter("campaign_id", number)
      .AddParameter("event_type_id", 4)
      .AddParameter("idfv", "0123456789abcdef");
  return request;
}

void BM_Drain1000PermanentRequests(benchmark::State& state) {
  Tools::BackendServer server{Tools::BackendServerOptions{}};
  server.Start();
  NetworkTestSupport::MainThreadPump pump;
  NetworkTimings timings;
  timings.timers = std::make_shared<NetworkTestSupport::ManualTimerSource>();
  auto session =
      std::make_shared<NetworkSession>(std::make_shared<NetworkClientFactory>(nullptr), timings, pump.Handoff());
  for (auto _ : state) {
    state.PauseTiming();
    TestSupport::TempDir temp;
    server.ClearRequests();
    auto storage = std::make_shared<JsonNetworkStorage>(temp / JsonNetworkStorage::FILE_NAME);
    auto queue = std::make_shared<NetworkSessionQueue>(session, storage, timings, pump.Handoff());
    state.ResumeTiming();
    for (int i = 0; i < 1000; ++i) queue->AddRequest(Event(server.BaseUri(), i));
    NetworkTestSupport::WaitFor([&] { return server.RequestsTo(EVENT_PATH).size() == 1000 && storage->Count() == 0; },
                                std::chrono::minutes(10));
    storage->WaitForStores();
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Drain1000PermanentRequests)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void AddOneWithPending(benchmark::State& state, int pending) {
  TestSupport::TempDir temp;
  JsonNetworkStorage storage(temp / JsonNetworkStorage::FILE_NAME);
  const std::string base = "http://127.0.0.1:1/";
  for (int i = 0; i < pending; ++i) storage.EnqueueRequest(Event(base, i), nullptr);
  storage.WaitForStores();
  int next = pending;  // each add meets `pending` requests waiting
  for (auto _ : state) {
    std::promise<void> stored;
    storage.EnqueueRequest(Event(base, next++), [&stored] { stored.set_value(); });
    stored.get_future().wait();
    state.PauseTiming();
    storage.DequeueRequest();  // back to `pending` waiting
    storage.WaitForStores();
    state.ResumeTiming();
  }
  state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(storage.Path()));
}

void BM_AddOneWith1000Pending(benchmark::State& state) { AddOneWithPending(state, 1000); }
BENCHMARK(BM_AddOneWith1000Pending)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AddOneWith10000Pending(benchmark::State& state) { AddOneWithPending(state, 10000); }
BENCHMARK(BM_AddOneWith10000Pending)->Unit(benchmark::kMillisecond)->UseRealTime();

// The baseline: one record of a queued request's size appended to a file and flushed.
void BM_DurableAppendOneRecord(benchmark::State& state) {
  TestSupport::TempDir temp;
  JsonNetworkRequestConverter converter;
  const std::string record = "{\"add\":" + converter.JsonFromRequest(*Event("http://127.0.0.1:1/", 12345)) + "}\n";
  int fd = ::open((temp / "append.log").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  for (auto _ : state) {
    if (::write(fd, record.data(), record.size()) != static_cast<ssize_t>(record.size())) state.SkipWithError("write");
    ::fdatasync(fd);
  }
  ::close(fd);
}
BENCHMARK(BM_DurableAppendOneRecord)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
