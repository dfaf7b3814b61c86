// The client over real loopback HTTP against the local backend server.
#include "backend/networking/network_client.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <thread>

#include "backend/networking/network_client_factory.h"
#include "backend/networking/network_errors.h"
#include "tests/backend/networking/network_test_support.h"
#include "tests/support/temp_dir.h"
#include "tools/backend_server/backend_server.h"
#include "tools/backend_server/self_signed_certificate.h"

namespace Tavrin::Networking {
namespace {

using Core::Async::RunAndWait;

// The fixture gives this one value to both the server and the authenticator, so requests pass the
// token check unless a test builds its own authenticator.
const std::string TOKEN = "TestToken0000000000000000000000000000000000000000000000000000";

// Faults and options are built field by field: designated initializers with omitted members
// trip -Wmissing-field-initializers on g++ 12.
Tools::PathFault Reply(std::optional<int> status, std::optional<std::string> body) {
  // A nullopt leaves that half of the fault unset. The typed tests pass a body without a status
  // and still get Success, while the status test sets both.
  Tools::PathFault fault;
  fault.status = status;
  fault.body = std::move(body);
  return fault;
}
Tools::PathFault Dropped() {
  // Sets neither status nor body: the exchange ends without an answer, which the client has to
  // report differently from a refused connection.
  Tools::PathFault fault;
  fault.dropConnection = true;
  return fault;
}
Tools::PathFault Zipped(std::string body) {
  // The body is given as plain text and only the flag asks for compression, so a test can compare
  // the decoded reply with what it wrote here.
  Tools::PathFault fault = Reply(std::nullopt, std::move(body));
  fault.gzip = true;
  return fault;
}
// Leaving out tls gives the plain HTTP server of the fixture; the certificate test passes both
// arguments.
Tools::BackendServerOptions ServerOptions(std::string token, std::optional<Tools::TlsFiles> tls = std::nullopt) {
  Tools::BackendServerOptions options;
  options.expectedToken = std::move(token);
  options.tls = std::move(tls);
  return options;
}
// The factory takes these settings at construction, so trusting a different certificate takes
// another factory, as the TLS test shows.
NetworkClientSettings Trusting(const std::filesystem::path& caFile) {
  NetworkClientSettings settings;
  settings.caFile = caFile.string();
  return settings;
}

// Takes the request by value and returns it with the headers added, so the caller has to go on
// with the returned message. It also notes which session asked, which lets a test check that the
// client passes its own base address.
class BearerAuthenticator final : public IAuthenticator {
 public:
  explicit BearerAuthenticator(std::string token) : token_(std::move(token)) {}
  HttpRequestMessage Authenticate(const HttpSession& client, HttpRequestMessage request) override {
    {
      std::lock_guard lock(mutex);  // authenticators are called from concurrent sends
      // Only this write needs the lock. The token is set in the constructor and not changed
      // afterwards, so the header lines below read it unlocked.
      lastBaseAddress = client.BaseAddress();
    }
    request.headers.Add("Authorization", "Bearer " + token_);
    request.headers.Add("Accept", "application/json");
    return request;
  }
  std::mutex mutex;
  // Holds the address from the latest call only. The query test reads it without the lock, which
  // works because RunAndWait has returned and no other send is running.
  std::string lastBaseAddress;

 private:
  std::string token_;
};

// Members are destroyed in reverse order, so the factory and its clients go before the server they
// talk to. The authenticator has to stand above the factory because the factory's initializer uses
// it.
class NetworkClientTest : public ::testing::Test {
 protected:
  // Runs before the test body, so the helpers below ask for BaseUri() only once the server is up.
  void SetUp() override { server.Start(); }

  std::shared_ptr<NetworkRequest> Request(const std::string& method, const std::string& path) {
    return std::make_shared<NetworkRequest>(server.BaseUri(), path, method);
  }
  // Looks the client up again on each call. The factory hands out one client per address, so
  // repeated calls within a test share it.
  NetworkClient& Client() { return factory[server.BaseUri()]; }

  Tools::BackendServer server{ServerOptions(TOKEN)};
  std::shared_ptr<BearerAuthenticator> authenticator = std::make_shared<BearerAuthenticator>(TOKEN);
  NetworkClientFactory factory{authenticator};
};

TEST_F(NetworkClientTest, SendsTheBuiltQueryAndAuthenticationHeaders) {
  auto request = Request("GET", "app/sdk/remote-config");
  // Covers three value kinds at once: the space in "x y" becomes a plus, the null b leaves no pair
  // behind, and the list becomes one "c[]" pair per element, giving a=x+y&c[]=1&c[]=2.
  request->AddParameter("a", "x y").AddParameter("b", nullptr).AddParameter("c", Value::array({1, 2}));
  auto response = RunAndWait(Client().SafeSendRequest(request));
  EXPECT_EQ(response.ResponseStatus(), NetworkResponseStatus::Success) << response.ErrorText();
  EXPECT_EQ(response.Data(), "[]");
  // The server's own record is checked, so the query and header are compared as they arrived and
  // not as the client meant to send them.
  auto seen = server.RequestsTo("app/sdk/remote-config");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].query, "a=x+y&c[]=1&c[]=2");
  EXPECT_EQ(seen[0].Header("Authorization"), "Bearer " + TOKEN);
  EXPECT_EQ(authenticator->lastBaseAddress, server.BaseUri());
}

TEST_F(NetworkClientTest, PostCarriesParametersInTheBodyAndNullWithoutParameters) {
  auto withParameters = Request("POST", "nexum/api/event/new");
  // The two kinds of parameter part ways in a POST: 12 ends up in the JSON body and "dev" in the
  // query, and neither appears in both.
  withParameters->AddParameter("campaign_id", 12).AddUriParameter("idfv", "dev");
  auto without = Request("POST", "nexum/api/sessions");
  EXPECT_TRUE(RunAndWait(Client().SafeSendRequest(withParameters)).IsSuccessful());
  EXPECT_TRUE(RunAndWait(Client().SafeSendRequest(without)).IsSuccessful());
  auto event = server.RequestsTo("nexum/api/event/new").at(0);
  EXPECT_EQ(event.body, R"({"campaign_id":12})");
  EXPECT_EQ(event.query, "idfv=dev");
  EXPECT_EQ(event.Header("Content-Type"), "application/json");
  // A POST without parameters still carries a body, the four characters of a JSON null, and not an
  // empty one.
  EXPECT_EQ(server.RequestsTo("nexum/api/sessions").at(0).body, "null");
}

TEST_F(NetworkClientTest, StatusCodesAreClassifiedWithoutReadingTheBody) {
  struct Case {
    int status;
    NetworkResponseStatus expected;
  };
  // 4xx maps to ClientError and 5xx to ServerError. 304 is neither a success nor in those ranges,
  // so it falls to GeneralError.
  const Case cases[] = {{404, NetworkResponseStatus::ClientError},
                        {400, NetworkResponseStatus::ClientError},
                        {503, NetworkResponseStatus::ServerError},
                        {500, NetworkResponseStatus::ServerError},
                        {304, NetworkResponseStatus::GeneralError}};
  for (const auto& c : cases) {
    // Each round sets a new fault on the same path. The body is there to show that it does not
    // surface: Data() has to stay empty although the server sent text.
    server.SetFault("status", Reply(c.status, R"({"detail":"not for the client"})"));
    auto response = RunAndWait(Client().SafeSendRequest(Request("GET", "status")));
    EXPECT_EQ(response.ResponseStatus(), c.expected) << c.status;
    EXPECT_EQ(response.StatusCode(), c.status);
    EXPECT_FALSE(response.IsSuccessful());
    EXPECT_FALSE(response.Data().has_value());
  }
  try {
    // No fault is set for this path, so the 404 is the server's own answer. The plain send throws
    // where the Safe variant would return a response, and the exception keeps the code.
    RunAndWait(Client().SendRequest(Request("GET", "missing/path")));
    FAIL() << "a plain send of a 404 must fail";
  } catch (const UnsuccessfulStatusError& e) {
    EXPECT_EQ(e.StatusCode(), 404);
  }
}

TEST_F(NetworkClientTest, AWrongTokenIsRefusedByTheServer) {
  // The authenticator is fixed when a factory is built, so a wrong token needs a second factory;
  // the fixture's clients would send the right one.
  NetworkClientFactory other(std::make_shared<BearerAuthenticator>("WrongToken"));
  auto response = RunAndWait(other[server.BaseUri()].SafeSendRequest(Request("POST", "nexum/api/sessions")));
  EXPECT_EQ(response.ResponseStatus(), NetworkResponseStatus::ClientError);
  EXPECT_EQ(response.StatusCode(), 401);
}

TEST_F(NetworkClientTest, ARefusedPortIsAConnectionError) {
  Tools::BackendServer closed({});
  closed.Start();
  // The address is read while the server is up. After Stop nothing listens on that port, so
  // connecting to it is refused.
  std::string base = closed.BaseUri();
  closed.Stop();
  auto request = std::make_shared<NetworkRequest>(base, "nexum/api/sessions", "POST");
  auto response = RunAndWait(factory[base].SafeSendRequest(request));
  EXPECT_EQ(response.ResponseStatus(), NetworkResponseStatus::ConnectionError) << response.ErrorText();
  // The same request and client again: the condition that SafeSendRequest reports as a status
  // leaves SendRequest as an exception.
  EXPECT_THROW(RunAndWait(factory[base].SendRequest(request)), HttpRequestError);
}

TEST_F(NetworkClientTest, ADroppedConnectionIsARequestError) {
  server.SetFault("nexum/api/sessions", Dropped());
  auto response = RunAndWait(Client().SafeSendRequest(Request("POST", "nexum/api/sessions")));
  // Here the connection was made and then lost, so the result is RequestError and not the
  // ConnectionError of a refused port. The distinction matters to callers that wait for a
  // connection to return.
  EXPECT_EQ(response.ResponseStatus(), NetworkResponseStatus::RequestError) << response.ErrorText();
}

// The server holds its answer until released, and is released only after the send has ended:
// a send that returned did so because it was cancelled, not because an answer came.
TEST_F(NetworkClientTest, CancelledSendsAreCancelled) {
  Tools::PathFault held;
  held.hold = true;
  server.SetFault("slow", held);
  Core::CancellationSource source;
  // The send runs in the background so that this thread is free to cancel it midway.
  auto sending = Core::Async::SpawnFuture(Client().SafeSendRequest(Request("GET", "slow"), source.Token()));
  // Cancelling before the server holds the request could end the send before it left the client,
  // and the test would no longer cover a send that is waiting for its answer.
  ASSERT_TRUE(NetworkTestSupport::WaitFor([this] { return server.HeldCount() == 1; }));
  source.Cancel();
  auto response = sending.get();
  EXPECT_EQ(response.ResponseStatus(), NetworkResponseStatus::Cancelled) << response.ErrorText();
  EXPECT_EQ(server.HeldCount(), 1) << "the answer was still held when the send ended";
  // Lets the held answer go only now, after the count above has shown that it was still pending.
  server.ReleaseHeld();

  Core::CancellationSource already;
  // This token is cancelled before the send begins, so the send must check its state and cannot
  // rely on being told of a change. The plain variant reports it by throwing.
  already.Cancel();
  EXPECT_THROW(RunAndWait(Client().SendRequest(Request("GET", "slow"), already.Token())),
               Core::OperationCancelledError);
}

TEST_F(NetworkClientTest, TypedSendsDeserializeAndAWrongShapeIsAGeneralError) {
  // One reply serves three sends. It is a JSON array holding one object, so it fits a vector of
  // values but not a map, which needs an object at the top.
  server.SetFault("shape", Reply(std::nullopt, R"([{"key":"undo","value":3}])"));
  auto asMap = RunAndWait(Client().SafeSendRequest<ParameterMap>(Request("GET", "shape")));
  EXPECT_EQ(asMap.ResponseStatus(), NetworkResponseStatus::GeneralError);
  // The status was a success and the text valid JSON, yet a failed conversion leaves no partial
  // data.
  EXPECT_FALSE(asMap.Data().has_value());
  auto asList = RunAndWait(Client().SafeSendRequest<std::vector<Value>>(Request("GET", "shape")));
  ASSERT_EQ(asList.ResponseStatus(), NetworkResponseStatus::Success) << asList.ErrorText();
  EXPECT_EQ(asList.Data()->at(0)["value"], 3);
  EXPECT_THROW(RunAndWait(Client().SendRequest<ParameterMap>(Request("GET", "shape"))), DeserializationError);

  server.SetFault("null", Reply(std::nullopt, "null"));
  // Two layers of optional are in play: Data() says whether the send produced a value, and the
  // inner one says whether that value was null. A null reply is therefore a success whose inner
  // optional is empty.
  auto absent = RunAndWait(Client().SafeSendRequest<std::optional<ParameterMap>>(Request("GET", "null")));
  EXPECT_EQ(absent.ResponseStatus(), NetworkResponseStatus::Success);
  EXPECT_FALSE(absent.Data()->has_value());
}

TEST_F(NetworkClientTest, AGzipReplyIsDecoded) {
  server.SetFault("zipped", Zipped(R"({"result":{"id":7}})"));
  auto response = RunAndWait(Client().SafeSendRequest<Value>(Request("GET", "zipped")));
  ASSERT_EQ(response.ResponseStatus(), NetworkResponseStatus::Success) << response.ErrorText();
  // Reading 7 out of the parsed value shows that the body was inflated before it was deserialized;
  // the compressed bytes would not parse as JSON.
  EXPECT_EQ((*response.Data())["result"]["id"], 7);
}

TEST_F(NetworkClientTest, ValidationFailuresAreGeneralErrorsAndNothingIsSent) {
  auto request = Request("POST", "nexum/api/event/new");
  // A null is skipped in a query but cannot be built into a POST body, so the request fails before
  // any connection is needed.
  request->AddParameter("campaign_id", nullptr);
  EXPECT_EQ(RunAndWait(Client().SafeSendRequest(request)).ResponseStatus(), NetworkResponseStatus::GeneralError);
  EXPECT_THROW(RunAndWait(Client().SendRequest(request)), std::invalid_argument);
  // Covers both sends above: neither the Safe nor the plain variant got as far as the server.
  EXPECT_TRUE(server.Requests().empty());
}

TEST_F(NetworkClientTest, WithTheWorkaroundFlagClearTheProxyEnvironmentIsIgnored) {
  // A proxy that refuses every connection: using it would turn the send into a failure.
  ::setenv("http_proxy", "http://127.0.0.1:1", 1);
  ::setenv("all_proxy", "http://127.0.0.1:1", 1);
  // The outcome is only stored here and checked once both variables are removed, because they
  // belong to the whole process and would otherwise reach the tests that follow.
  auto response = RunAndWait(Client().SafeSendRequest(Request("POST", "nexum/api/sessions")));
  ::unsetenv("http_proxy");
  ::unsetenv("all_proxy");
  EXPECT_EQ(response.ResponseStatus(), NetworkResponseStatus::Success) << response.ErrorText();
}

TEST_F(NetworkClientTest, ConcurrentSendsOnOneClientAllArrive) {
  std::vector<std::future<NetworkResponse<std::string>>> sends;
  for (int i = 0; i < 8; ++i) {
    auto request = Request("POST", "nexum/api/event/new");
    request->AddParameter("campaign_id", i);
    // The futures are collected first and waited on in a second loop. Waiting here would run the
    // sends one after another and test no overlap.
    sends.push_back(Core::Async::SpawnFuture(Client().SafeSendRequest(request)));
  }
  for (auto& send : sends) EXPECT_TRUE(send.get().IsSuccessful());
  EXPECT_EQ(server.RequestsTo("nexum/api/event/new").size(), 8u);
}

TEST(NetworkClientFactoryTest, ConcurrentLookupsOfOneAddressReturnOneClient) {
  NetworkClientFactory factory(nullptr);
  // Sized up front so that each thread writes to its own element and the vector never reallocates
  // while they run.
  std::vector<NetworkClient*> seen(8);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < seen.size(); ++i) {
    // The index is captured by value because the loop changes it while the threads run; factory
    // and seen outlive the threads, which are joined below.
    threads.emplace_back([&, i] { seen[i] = &factory["https://api.quor.example/"]; });
  }
  for (auto& thread : threads) thread.join();
  for (auto* client : seen) EXPECT_EQ(client, seen[0]);
  // The client is shared per address, not per factory: a second address gets its own.
  EXPECT_NE(&factory["https://qa1.quor.example/"], seen[0]);
}

TEST(NetworkClientFactoryTest, AClientNeedsABaseAddress) {
  try {
    NetworkClient client(std::nullopt, nullptr, nullptr);
    FAIL();
  } catch (const std::invalid_argument& e) {
    // Checks that the message names the missing argument, since the exception type alone would not
    // tell which of the three was wrong.
    EXPECT_NE(std::string(e.what()).find("baseUri"), std::string::npos);
  }
}

TEST(NetworkClientTlsTest, VerifiesTheServerCertificate) {
  TestSupport::TempDir temp;
  auto trusted = Tools::MakeSelfSignedCertificate(temp.Path(), "trusted");
  // A valid certificate that the server does not use. Trusting it tells a client that verifies the
  // server apart from one that accepts whatever it is shown.
  auto stranger = Tools::MakeSelfSignedCertificate(temp.Path(), "stranger");
  Tools::BackendServer server(ServerOptions(TOKEN, trusted));
  server.Start();
  // One request object serves both sends, so the two attempts differ only in the certificate their
  // factory trusts.
  auto request = std::make_shared<NetworkRequest>(server.BaseUri(), "nexum/api/sessions", "POST");
  auto authenticator = std::make_shared<BearerAuthenticator>(TOKEN);

  NetworkClientFactory trusting(authenticator, Trusting(trusted.certificate));
  auto ok = RunAndWait(trusting[server.BaseUri()].SafeSendRequest(request));
  EXPECT_EQ(ok.ResponseStatus(), NetworkResponseStatus::Success) << ok.ErrorText();

  NetworkClientFactory wary(authenticator, Trusting(stranger.certificate));
  auto refused = RunAndWait(wary[server.BaseUri()].SafeSendRequest(request));
  EXPECT_EQ(refused.ResponseStatus(), NetworkResponseStatus::RequestError) << refused.ErrorText();
  // The count of 1 is the trusted send. The second one ended during the handshake, before any HTTP
  // request was passed on.
  EXPECT_EQ(server.Requests().size(), 1u) << "the untrusted exchange never reached the server";
}

}  // namespace
}  // namespace Tavrin::Networking
