// The one-time session start: a single POST, repeated after the connection wait while offline.
#include "backend/networking/network_session.h"

#include <gtest/gtest.h>

#include "tests/backend/networking/network_test_support.h"
#include "tests/support/log_capture.h"
#include "tools/backend_server/backend_server.h"

namespace Tavrin::Networking {
namespace {

using namespace std::chrono_literals;

constexpr const char* SESSIONS_PATH = "nexum/api/sessions";

// Each test builds its own session, so it can first stop the server, set a fault or supply a
// request maker that throws.
class NetworkSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server = std::make_unique<Tools::BackendServer>(Tools::BackendServerOptions{});
    server->Start();
    baseUri = server->BaseUri();
    timings.timers = timers;
  }

  // An empty maker stands for the ordinary POST to the sessions path; the error test passes its
  // own.
  std::shared_ptr<NetworkSession> MakeSession(NetworkSessionStartOperation::RequestMaker maker = {}) {
    // By value: a start still in flight may ask for its request after the test.
    if (!maker) maker = [uri = baseUri] { return std::make_shared<NetworkRequest>(uri, SESSIONS_PATH, "POST"); };
    return std::make_shared<NetworkSession>(std::make_shared<NetworkClientFactory>(nullptr), timings, main.Handoff(),
                                            std::move(maker));
  }

  std::unique_ptr<Tools::BackendServer> server;
  std::string baseUri;
  std::shared_ptr<NetworkTestSupport::ManualTimerSource> timers =
      std::make_shared<NetworkTestSupport::ManualTimerSource>();
  NetworkTimings timings;
  NetworkTestSupport::TestMainThread main;
};

// The attempt is over and its outcome drained: a connection wait it began is armed by now, so
// an unarmed timer means none will be.
bool Ended(NetworkTestSupport::TestMainThread& main, const NetworkSessionStartOperation& start) {
  // Waiting on IsAttempting instead of the timer count also works for starts that end without a
  // timer, where there would be nothing to wait for.
  return main.RunUntil([&] { return !start.IsAttempting(); });
}

TEST_F(NetworkSessionTest, WhileTheServerIsUnreachableTheStartIsRepeatedAfterEveryFiveMinuteWait) {
  // Read before the stop so that the replacement server can later listen where the session keeps
  // trying.
  int port = server->Port();
  server->Stop();
  auto session = MakeSession();
  session->Start();
  // A reference into the session's own operation, so session has to stay alive for the rest of the
  // test.
  auto& start = *session->StartOperation();
  for (int attempt = 1; attempt <= 3; ++attempt) {
    ASSERT_TRUE(main.RunUntil([&] { return timers->ArmedCount() == 1; })) << "attempt " << attempt;
    EXPECT_EQ(start.Attempts(), attempt);
    EXPECT_TRUE(start.IsWaitingConnection());
    // The third timer is left armed on purpose. It is fired further down, once the server is back,
    // and leads to the fourth attempt.
    if (attempt < 3) timers->FireAll();
  }
  // The wait stays at 300 seconds each time; unlike the request queue after server errors, the
  // start does not lengthen its delay.
  EXPECT_EQ(timers->Starts(), (std::vector<std::chrono::milliseconds>{300s, 300s, 300s}));

  Tools::BackendServerOptions options;
  options.port = port;
  server = std::make_unique<Tools::BackendServer>(options);
  server->Start();
  timers->FireAll();
  ASSERT_TRUE(Ended(main, start));
  EXPECT_EQ(server->RequestsTo(SESSIONS_PATH).size(), 1u);
  EXPECT_EQ(timers->ArmedCount(), 0u) << "an answer ends the start";
  EXPECT_FALSE(start.IsWaitingConnection());
  // Three refused attempts and the one that was answered.
  EXPECT_EQ(start.Attempts(), 4);
  EXPECT_EQ(server->RequestsTo(SESSIONS_PATH).front().method, "POST");
}

TEST_F(NetworkSessionTest, AnyAnswerOtherThanNoConnectionEndsTheStartWithoutRetry) {
  // A success, a client error and a server error all count as an answer: the start ends after one
  // attempt and arms no timer.
  for (int status : {200, 401, 500}) {
    SCOPED_TRACE(status);
    // The server is shared by the three rounds, so without this the count of 1 would fail from the
    // second round on.
    server->ClearRequests();
    Tools::PathFault fault;
    fault.status = status;
    server->SetFault(SESSIONS_PATH, fault);
    auto session = MakeSession();
    session->Start();
    ASSERT_TRUE(Ended(main, *session->StartOperation()));
    EXPECT_EQ(server->RequestsTo(SESSIONS_PATH).size(), 1u);
    EXPECT_EQ(timers->ArmedCount(), 0u);
    EXPECT_EQ(session->StartOperation()->Attempts(), 1);
  }
}

TEST_F(NetworkSessionTest, AnErrorMakingTheStartRequestIsLoggedAndEndsTheStart) {
  // Created before the session starts so that the message is captured whenever the attempt writes
  // it.
  TestSupport::LogCapture log;
  // The exception comes from making the request, before anything is sent. The start has to absorb
  // it, log its text and end; it is not treated as a lost connection, so no wait follows.
  auto session = MakeSession([]() -> std::shared_ptr<INetworkRequest> { throw std::runtime_error("no server yet"); });
  session->Start();
  ASSERT_TRUE(Ended(main, *session->StartOperation()));
  EXPECT_TRUE(log.Contains("[QUORNetworking] Network session start internal system error: no server yet"));
  EXPECT_EQ(timers->ArmedCount(), 0u);
}

TEST_F(NetworkSessionTest, ASafeRequestWithoutAServerAddressIsAResponseNotAFailure) {
  auto session = MakeSession();
  // Without a server address there is no client to look up, so the failure comes before any send.
  // SafeRequest has to turn that into a response too.
  auto request = std::make_shared<NetworkRequest>(std::nullopt, "x", "GET");
  auto response = Core::Async::RunAndWait(session->SafeRequest(request));
  EXPECT_FALSE(response.IsSuccessful());
  EXPECT_EQ(response.ResponseStatus(), NetworkResponseStatus::GeneralError);
  // The same request through the plain call lets the exception out, so its callers have to be
  // ready to catch it.
  EXPECT_THROW(Core::Async::RunAndWait(session->Request(request)), std::invalid_argument);
}

}  // namespace
}  // namespace Tavrin::Networking
