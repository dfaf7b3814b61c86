// What the wire check found, each against a real peer on loopback: a silent server must not
// starve later sends, replies are capped, an https send never follows a redirect to plain http,
// and an offline device fails at once.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>
#include <vector>

#include "backend/networking/network_client.h"
#include "backend/networking/network_client_factory.h"
#include "tests/support/temp_dir.h"
#include "tools/backend_server/backend_server.h"
#include "tools/backend_server/self_signed_certificate.h"

namespace Tavrin::Networking {
namespace {

using namespace std::chrono_literals;
using Core::Async::RunAndWait;
using Core::Async::SpawnFuture;

// Accepts connections and never answers.
class SilentServer {
 public:
  // The port is left at zero, so the kernel picks a free one, and getsockname reads it back for
  // BaseUri. Nothing here calls accept: the kernel completes handshakes into the listen queue, so
  // a client connects, sends its request and then waits for bytes that don't come.
  SilentServer() {
    _socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(_socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(_socket, 256);
    // getsockname reads this length as the size of the buffer before overwriting it, so it must be
    // set first.
    socklen_t length = sizeof address;
    ::getsockname(_socket, reinterpret_cast<sockaddr*>(&address), &length);
    _port = ntohs(address.sin_port);
  }
  ~SilentServer() { ::close(_socket); }
  std::string BaseUri() const { return "http://127.0.0.1:" + std::to_string(_port) + "/"; }

 private:
  int _socket = -1;
  int _port = 0;
};

// Builds a new request object for every send, so concurrent sends don't share one.
std::shared_ptr<NetworkRequest> Get(const std::string& base, const std::string& path) {
  return std::make_shared<NetworkRequest>(base, path, "GET");
}

TEST(TransportFaultsTest, ASilentServerNeitherStarvesLaterSendsNorHoldsAThreadForEver) {
  // Declared before the factory so that it is destroyed after it, and the port stays open while
  // the client may still use it.
  SilentServer silent;
  NetworkClientSettings settings;
  // Short enough for the untimed sends to end well inside the 60 s wait below, yet longer than the
  // 200 ms time-out of the timed send.
  settings.transport.stallLimit = 1s;
  NetworkClientFactory factory(nullptr, settings);
  NetworkClient& client = factory[silent.BaseUri()];

  // More sends without a time-out than the blocking pool has threads.
  std::vector<std::future<NetworkResponse<std::string>>> untimed;
  // With a pool of 4 threads this makes 6 sends, so if each held a thread, two would still be
  // queued when the timed one arrives.
  for (unsigned i = 0; i < Core::Async::BlockingPoolSize() + 2; ++i) {
    untimed.push_back(SpawnFuture(client.SafeSendRequest(Get(silent.BaseUri(), "untimed"))));
  }
  // A send with a time-out ends with it, whether or not a thread has picked it up.
  Core::CancellationSource source;
  source.CancelAfter(200ms);
  auto timed = SpawnFuture(client.SafeSendRequest(Get(silent.BaseUri(), "timed"), source.Token()));
  // An assertion rather than an expectation, because get() on a future that is not ready would
  // block the test instead of failing it.
  ASSERT_EQ(timed.wait_for(20s), std::future_status::ready) << "the timed send waited behind the silent ones";
  EXPECT_EQ(timed.get().ResponseStatus(), NetworkResponseStatus::Cancelled);

  // The stall limit ends every untimed send: no thread is held for ever.
  for (auto& send : untimed) {
    ASSERT_EQ(send.wait_for(60s), std::future_status::ready) << "a send without a time-out never ended";
    EXPECT_EQ(send.get().ResponseStatus(), NetworkResponseStatus::Cancelled) << "a stall ends as a time-out";
  }
}

TEST(TransportFaultsTest, RepliesAreCappedAtTheConfiguredSize) {
  Tools::BackendServer server{Tools::BackendServerOptions{}};
  server.Start();
  NetworkClientSettings settings;
  settings.transport.maxReplyBytes = 1024;
  NetworkClientFactory factory(nullptr, settings);
  // The first two sizes lie on either side of the 1024-byte cap, the second just one byte above
  // it.
  struct Case {
    std::size_t bytes;
    bool gzip;
    NetworkResponseStatus expected;
  } cases[] = {
      {1000, false, NetworkResponseStatus::Success},
      {1025, false, NetworkResponseStatus::RequestError},
      {200000, true, NetworkResponseStatus::RequestError},  // small on the wire, large decoded
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.bytes) + (c.gzip ? " gzip" : ""));
    Tools::PathFault fault;
    fault.bodyBytes = c.bytes;
    server.SetFault("big", fault);
    // The body is a quoted string of 200002 bytes. One repeated letter compresses to far less than
    // 1024 bytes, so the expected error shows that the cap counts decoded bytes and not those
    // received.
    if (c.gzip) {
      Tools::PathFault zipped;
      zipped.body = "\"" + std::string(c.bytes, 'y') + "\"";
      zipped.gzip = true;
      server.SetFault("big", zipped);
    }
    auto response = RunAndWait(factory[server.BaseUri()].SafeSendRequest(Get(server.BaseUri(), "big")));
    EXPECT_EQ(response.ResponseStatus(), c.expected) << response.ErrorText();
  }
}

TEST(TransportFaultsTest, AnHttpsSendNeverFollowsARedirectDownToPlainHttp) {
  TestSupport::TempDir temp;
  auto tls = Tools::MakeSelfSignedCertificate(temp.Path(), "redirecting");
  Tools::BackendServerOptions secureOptions;
  secureOptions.tls = tls;
  Tools::BackendServer secure{secureOptions};
  secure.Start();
  Tools::BackendServer plain{Tools::BackendServerOptions{}};
  plain.Start();
  NetworkClientSettings settings;
  // The client has to trust the self-signed certificate. Otherwise the handshake itself would fail
  // and the first case would pass for the wrong reason.
  settings.caFile = tls.certificate.string();
  NetworkClientFactory factory(nullptr, settings);
  // The second case is the control: a redirect from https to https is followed, so the error in
  // the first comes from the plain target and not from redirects being refused altogether.
  struct Case {
    std::string target;
    NetworkResponseStatus expected;
  } cases[] = {
      {plain.BaseUri() + "nexum/api/sessions", NetworkResponseStatus::RequestError},
      {secure.BaseUri() + "nexum/api/user/feature/all", NetworkResponseStatus::Success},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    Tools::PathFault redirect;
    redirect.redirectTo = c.target;
    secure.SetFault("moved", redirect);
    auto response = RunAndWait(factory[secure.BaseUri()].SafeSendRequest(Get(secure.BaseUri(), "moved")));
    EXPECT_EQ(response.ResponseStatus(), c.expected) << response.ErrorText();
  }
  // An error status could also be reported after the plain server had been contacted, so its list
  // of requests is checked too.
  EXPECT_TRUE(plain.Requests().empty()) << "nothing went out in the clear";
}

TEST(TransportFaultsTest, AnOfflineDeviceFailsAtOnceWithAConnectionError) {
  Tools::BackendServer server{Tools::BackendServerOptions{}};
  server.Start();
  // Captured by reference in the callback, so it must outlive the factory. It is atomic because
  // the callback may run on another thread.
  std::atomic<bool> online{false};
  NetworkClientSettings settings;
  settings.transport.reachable = [&online] { return online.load(); };
  NetworkClientFactory factory(nullptr, settings);
  auto offline =
      RunAndWait(factory[server.BaseUri()].SafeSendRequest(Get(server.BaseUri(), "nexum/api/user/feature/all")));
  EXPECT_EQ(offline.ResponseStatus(), NetworkResponseStatus::ConnectionError);
  // The server is running, so the connection error comes from the reachable callback, and the
  // empty list shows that no request went out before it was asked.
  EXPECT_TRUE(server.Requests().empty());
  // The same factory then succeeds, so reachable is asked again for a later send and its first
  // answer is not kept.
  online = true;
  auto back =
      RunAndWait(factory[server.BaseUri()].SafeSendRequest(Get(server.BaseUri(), "nexum/api/user/feature/all")));
  EXPECT_EQ(back.ResponseStatus(), NetworkResponseStatus::Success) << back.ErrorText();
}

}  // namespace
}  // namespace Tavrin::Networking
