// The persistent request queue against the local server: order, back-off, dropping, restore.
#include "backend/networking/network_session_queue.h"

#include <gtest/gtest.h>

#include "backend/networking/json_network_storage.h"
#include "tests/backend/networking/network_test_support.h"
#include "tests/support/temp_dir.h"
#include "tools/backend_server/backend_server.h"

namespace Tavrin::Networking {
namespace {

using namespace std::chrono_literals;

constexpr const char* EVENT_PATH = "nexum/api/event/new";

// times is the number of answers the fault applies to: with 2, the third send gets the normal
// reply. The back-off test passes -1 to keep failing for its whole run.
Tools::PathFault Status(int status, int times) {
  Tools::PathFault fault;
  fault.status = status;
  fault.times = times;
  return fault;
}

// Puts real HTTP and a real storage file under a clock and main thread that the test drives by
// hand. Work handed to the main thread runs only while a helper pumps it, and waits end only on
// FireAll, so long delays take no real time.
class NetworkSessionQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server = std::make_unique<Tools::BackendServer>(Tools::BackendServerOptions{});
    server->Start();
    baseUri = server->BaseUri();
    // Has to come before the session and the queue are built below, since both are given these
    // timings.
    timings.timers = timers;
    factory = std::make_shared<NetworkClientFactory>(nullptr);
    session = std::make_shared<NetworkSession>(factory, timings, main.Handoff());
    MakeQueue();
  }

  // Also used to imitate a restart. The fixture lets go of the old storage and queue before a new
  // storage opens the same file, and the session is kept.
  void MakeQueue() {
    storage.reset();
    queue.reset();
    storage = std::make_shared<JsonNetworkStorage>(temp / JsonNetworkStorage::FILE_NAME);
    queue = std::make_shared<NetworkSessionQueue>(session, storage, timings, main.Handoff());
    // Assigning the subscription replaces the one to an earlier queue. The handler takes the same
    // mutex as the two readers of outcomes.
    subscription = queue->OnSent.Attach([this](NetworkResponseStatus status) {
      std::lock_guard lock(mutex);
      outcomes.push_back(status);
    });
    queue->Start();
  }

  // The server goes away (connections refused) and later comes back on the same port.
  void TakeServerDown() { server->Stop(); }
  void BringServerBack() {
    Tools::BackendServerOptions options;
    // Takes the text after the last colon, and stoi stops at the first character that is not a
    // digit: a URI ending in ":5001/" gives "5001/" and then 5001.
    options.port = std::stoi(baseUri.substr(baseUri.rfind(':') + 1, baseUri.size()));
    // The new server starts with an empty request record, so Delivered() afterwards counts only
    // what arrived since the return.
    server = std::make_unique<Tools::BackendServer>(options);
    server->Start();
  }

  std::shared_ptr<NetworkRequest> Event(int number) {
    auto request = std::make_shared<NetworkRequest>(baseUri, EVENT_PATH, "POST");
    request->AddParameter("n", number);
    return request;
  }
  // Lists the numbers in order of arrival. A request the server answered with an error is listed
  // too, and so is each retry, so this shows what was received and not what succeeded.
  std::vector<int> Delivered() const {
    std::vector<int> numbers;
    for (const auto& request : server->RequestsTo(EVENT_PATH)) {
      numbers.push_back(nlohmann::json::parse(request.body).at("n").get<int>());
    }
    return numbers;
  }
  std::size_t OutcomeCount() {
    std::lock_guard lock(mutex);
    return outcomes.size();
  }
  std::vector<NetworkResponseStatus> Outcomes() {
    std::lock_guard lock(mutex);
    return outcomes;
  }
  bool WaitForOutcomes(std::size_t count) {
    // Waiting has to pump the main thread, because outcomes depend on work handed to it; sleeping
    // would leave that work undone.
    return main.RunUntil([&] { return OutcomeCount() >= count; });
  }
  // Nothing handed to the main thread and no send in flight: until a timer fires or a request
  // is added, the queue does nothing more.
  bool Settled() const { return main.Pending() == 0 && !queue->IsFlushing(); }
  bool SettleWithArmed(std::size_t armed) {
    // Both halves are needed: a timer may already be armed while handed work is pending, and the
    // queue may be idle with a different number of timers armed.
    return main.RunUntil([&] { return Settled() && timers->ArmedCount() == armed; });
  }

  std::mutex mutex;
  // Stands above the queue and the subscription, so it and the mutex still exist while those are
  // torn down.
  std::vector<NetworkResponseStatus> outcomes;
  TestSupport::TempDir temp;
  std::unique_ptr<Tools::BackendServer> server;
  std::string baseUri;
  std::shared_ptr<NetworkTestSupport::ManualTimerSource> timers =
      std::make_shared<NetworkTestSupport::ManualTimerSource>();
  NetworkTimings timings;
  NetworkTestSupport::TestMainThread main;
  std::shared_ptr<NetworkClientFactory> factory;
  std::shared_ptr<NetworkSession> session;
  std::shared_ptr<JsonNetworkStorage> storage;
  std::shared_ptr<NetworkSessionQueue> queue;
  Common::Subscription subscription;
};

TEST_F(NetworkSessionQueueTest, OfflineRequestsAreRetriedEvery30SecondsAndDeliveredInOrderWhenTheServerReturns) {
  TakeServerDown();
  for (int i = 1; i <= 3; ++i) queue->AddRequest(Event(i));
  // Every stored append asked for a flush, all of them waiting for the first drain: the first
  // sends, the others find it in flight, and its failure arms the one retry.
  storage->WaitForStores();
  ASSERT_TRUE(SettleWithArmed(1));
  EXPECT_EQ(OutcomeCount(), 1u) << "one send for the three flushes";
  // A baseline taken once things are quiet, so that later checks count only the timers started by
  // retries.
  std::size_t settled = timers->Starts().size();
  for (std::size_t retry = 1; retry <= 2; ++retry) {
    timers->FireAll();
    ASSERT_TRUE(SettleWithArmed(1));
    // The first failure counted as one, so the two rounds expect two and then three outcomes: a
    // single send per expiry, although three requests wait.
    EXPECT_EQ(OutcomeCount(), 1 + retry);
  }
  EXPECT_EQ(timers->Starts().size(), settled + 2) << "one retry per expiry";
  for (auto delay : timers->Starts()) EXPECT_EQ(delay, 30s) << "no back-off without a connection";
  for (auto status : Outcomes()) EXPECT_EQ(status, NetworkResponseStatus::ConnectionError);
  // A missing connection drops nothing, however often the head was tried.
  EXPECT_EQ(storage->Count(), 3u);

  BringServerBack();
  timers->FireAll();
  // One expiry is enough to empty the queue: the first success sends the second request, and that
  // one the third.
  ASSERT_TRUE(main.RunUntil([&] { return Settled() && storage->Count() == 0; }));
  EXPECT_EQ(Delivered(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(timers->Starts().size(), settled + 2) << "each success sends the next at once";
  EXPECT_EQ(timers->ArmedCount(), 0u);
}

TEST_F(NetworkSessionQueueTest, ServerErrorsBackOff30Then60SecondsAndTheNextRequestStartsAgainAt30) {
  // The first send and the first retry fail; the second retry succeeds, which gives the three
  // outcomes checked below.
  server->SetFault(EVENT_PATH, Status(500, 2));
  queue->AddRequest(Event(1));
  ASSERT_TRUE(SettleWithArmed(1));
  timers->FireAll();
  // Waiting for the second start makes sure the next FireAll has the new 60-second timer to fire.
  ASSERT_TRUE(main.RunUntil([&] { return timers->Starts().size() == 2 && timers->ArmedCount() == 1; }));
  timers->FireAll();
  ASSERT_TRUE(WaitForOutcomes(3));
  EXPECT_EQ(storage->Count(), 0u);
  EXPECT_EQ(timers->Starts(), (std::vector<std::chrono::milliseconds>{30s, 60s}));
  EXPECT_EQ(Outcomes(), (std::vector{NetworkResponseStatus::ServerError, NetworkResponseStatus::ServerError,
                                     NetworkResponseStatus::Success}));

  // The head that had backed off to 60 seconds is gone by now, so a new failure shows whether the
  // delay was reset or carried over.
  server->SetFault(EVENT_PATH, Status(503, 1));
  queue->AddRequest(Event(2));
  ASSERT_TRUE(main.RunUntil([&] { return timers->Starts().size() == 3; }));
  EXPECT_EQ(timers->Starts().back(), 30s);
}

TEST_F(NetworkSessionQueueTest, BackOffDoublesUpToThirtyMinutes) {
  server->SetFault(EVENT_PATH, Status(500, -1));
  queue->AddRequest(Event(1));
  for (std::size_t armed = 1; armed <= 8; ++armed) {
    // Each round waits for its own timer before firing, so the failures happen strictly one after
    // another.
    ASSERT_TRUE(main.RunUntil([&] { return timers->Starts().size() == armed && timers->ArmedCount() == 1; }));
    timers->FireAll();
  }
  using std::chrono::milliseconds;
  // The delay doubles from 30 to 960 seconds. The next step would be 1920, which is above the
  // limit of 1800, so it stays at 1800 from the seventh failure on.
  EXPECT_EQ(timers->Starts(), (std::vector<milliseconds>{30s, 60s, 120s, 240s, 480s, 960s, 1800s, 1800s}));
}

TEST_F(NetworkSessionQueueTest, AClientErrorDropsTheHeadAndSendsTheNextAtOnce) {
  server->SetFault(EVENT_PATH, Status(400, 1));
  queue->AddRequest(Event(1));
  queue->AddRequest(Event(2));
  ASSERT_TRUE(WaitForOutcomes(2));
  // The refused request 1 appears because it did reach the server. It appears once, since a 400 is
  // not retried.
  EXPECT_EQ(Delivered(), (std::vector<int>{1, 2}));
  EXPECT_TRUE(timers->Starts().empty());
  EXPECT_EQ(Outcomes().front(), NetworkResponseStatus::ClientError);
}

TEST_F(NetworkSessionQueueTest, AnUnsendableRequestIsDroppedAsAGeneralError) {
  auto broken = std::make_shared<NetworkRequest>(baseUri, EVENT_PATH, "POST");
  broken->AddParameter("missing", nullptr);  // a body parameter without a value cannot be built
  queue->AddRequest(broken);
  queue->AddRequest(Event(2));
  ASSERT_TRUE(WaitForOutcomes(2));
  // Only request 2 arrived, although two outcomes were reported: the broken one failed while it
  // was being built and did not block the one behind it.
  EXPECT_EQ(Delivered(), (std::vector<int>{2}));
  EXPECT_EQ(Outcomes().front(), NetworkResponseStatus::GeneralError);
}

TEST_F(NetworkSessionQueueTest, RequestsPendingAtARestartAreRestoredAndSentInOrderAfterTheNextIsAdded) {
  TakeServerDown();
  queue->AddRequest(Event(1));
  queue->AddRequest(Event(2));
  storage->WaitForStores();
  ASSERT_TRUE(SettleWithArmed(1));

  // The next run: the old queue is gone for good (its timer with it), a new storage restores
  // the same file.
  std::weak_ptr<NetworkSessionQueue> previous = queue;
  MakeQueue();
  // Work already handed to the main thread may still hold the old queue, so it is pumped until the
  // last reference is gone. Otherwise the old queue could send beside the new one.
  ASSERT_TRUE(main.RunUntil([&] { return previous.expired(); }));
  BringServerBack();
  // Nothing has been added to the new storage yet, so both requests come from the file.
  ASSERT_EQ(storage->Count(), 2u);
  // Runs whatever starting the queue handed over, so that an unwanted send would show up in the
  // checks that follow.
  main.Drain();
  EXPECT_TRUE(Settled() && timers->ArmedCount() == 0) << "starting the queue sends nothing by itself";
  EXPECT_TRUE(Delivered().empty());
  queue->AddRequest(Event(3));
  // The flush asked for by request 3 begins at the head, so the two restored requests go out
  // first.
  ASSERT_TRUE(main.RunUntil([&] { return Delivered().size() == 3; }));
  EXPECT_EQ(Delivered(), (std::vector<int>{1, 2, 3}));
}

}  // namespace
}  // namespace Tavrin::Networking
