// QuorNetworking: the one entry point through which the backend SDK talks to its server. Once
// per process (Shared()), configured once with a token, a proxy flag and a server; from then on
// it sends requests at once (Request, SafeRequest and their typed forms) or hands them to the
// persistent queue (PermanentRequest), gathers the device information before every request,
// authenticates every send (QuorAuthenticator) and starts the backend session once.
//
// Contract:
// - Configure fails with std::invalid_argument without a token and std::logic_error when already
//   configured, leaving the facade as it was; a storage that cannot be made (no storage
//   directory) fails it before any session exists. It completes once the device information is
//   gathered and the session start and the queue are begun.
// - Request operations before Configure fail with std::logic_error. Each gathers the device
//   information first; a provider that fails at once fails Request and SafeRequest alike, and
//   a permanent request is then not queued.
// - PermanentRequest ignores GET requests and reports nothing; its failures are logged. Requests
//   reach the queue in the order of the calls, whatever the device information costs: one
//   hand-off at a time, in call order.
// - CurrentServer cannot change after Configure.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "backend/core/async.h"
#include "backend/core/cancellation.h"
#include "backend/core/quor_server.h"
#include "backend/networking/device_info.h"
#include "backend/networking/main_thread_handoff.h"
#include "backend/networking/network_client.h"
#include "backend/networking/network_session.h"
#include "backend/networking/network_session_queue.h"
#include "backend/networking/network_storage.h"
#include "backend/networking/network_timings.h"
#include "backend/networking/quor_authenticator.h"

namespace Tavrin::Networking {

// What the facade is built over; the defaults are the running game's.
struct QuorNetworkingSetup {
  DeviceInfoSources deviceInfo;
  NetworkTimings timings;
  NetworkClientSettings clientSettings;  // the proxy flag is the facade's own
  MainThreadHandoff mainThread;          // default: the core's dispatcher
  // Where JsonNetworkStorage keeps its file; default: the shared core's storage directory.
  std::function<std::optional<std::filesystem::path>()> storageDirectory;
  QuorAuthenticator::UserAgentSource userAgentParts;
  // Makes the session start's request; default: QuorNetworkRequest::StartSessionRequest.
  NetworkSessionStartOperation::RequestMaker startRequest;
  std::shared_ptr<const Engine::IWallClock> clock;
};

class QuorNetworking {
 public:
  using RequestPtr = std::shared_ptr<INetworkRequest>;
  using Options = QuorNetworkingOptions;

  using Environment = QuorNetworkingEnvironment;
  using Server = QuorServer;

  struct Configuration {
    std::optional<std::string> AuthorizationToken;
    std::shared_ptr<INetworkStorage> NetworkStorage;  // null: a JsonNetworkStorage is made
    bool UseProxyWorkaround = false;
    QuorServer Server;
  };

  static QuorNetworking& Shared();
  // Replaces the shared facade (tests, and the game before first use). The previous one is kept
  // alive: work in flight may still reach it.
  static void InstallShared(std::unique_ptr<QuorNetworking> networking);

  explicit QuorNetworking(QuorNetworkingSetup setup = {});
  QuorNetworking(const QuorNetworking&) = delete;
  QuorNetworking& operator=(const QuorNetworking&) = delete;

  Core::Task<void> Configure(Configuration config);

  Core::Task<std::string> Request(RequestPtr request, Options options = Options::None,
                                  Core::CancellationToken cancellationToken = {});
  template <class T>
  Core::Task<T> Request(RequestPtr request, Options options = Options::None,
                        Core::CancellationToken cancellationToken = {});
  Core::Task<NetworkResponse<std::string>> SafeRequest(RequestPtr request, Options options = Options::None,
                                                       Core::CancellationToken cancellationToken = {});
  template <class T>
  Core::Task<NetworkResponse<T>> SafeRequest(RequestPtr request, Options options = Options::None,
                                             Core::CancellationToken cancellationToken = {});
  void PermanentRequest(RequestPtr request);

  bool IsConfigured() const { return _isConfigured.load(); }
  bool UseProxyWorkaround() const { return _useProxyWorkaround.load(); }
  Server CurrentServer() const;
  Networking::DeviceInfo DeviceInfo() const;

  // Configured parts, for the core and tests; null before Configure.
  std::shared_ptr<NetworkSession> Session() const;
  std::shared_ptr<INetworkSessionQueue> SessionQueue() const;

 private:
  // Gathers the device information and makes it current; returns the session to send through.
  Core::Task<std::shared_ptr<NetworkSession>> PrepareSend(RequestPtr request);
  static Core::Task<void> DrainPermanentRequests(QuorNetworking* self);
  Core::Task<void> GatherDeviceInfo();

  QuorNetworkingSetup _setup;
  mutable std::mutex _lock;
  std::shared_ptr<NetworkSession> _session;
  std::shared_ptr<INetworkSessionQueue> _sessionQueue;
  std::atomic<bool> _useProxyWorkaround{false};
  std::atomic<bool> _isConfigured{false};
  QuorServer _currentServer;  // no address until configured
  Networking::DeviceInfo _deviceInfo;
  // Permanent requests not yet handed to the queue, in call order; one drainer at a time.
  std::mutex _permanentLock;
  std::deque<RequestPtr> _permanentPending;
  bool _permanentDraining = false;
};

template <class T>
Core::Task<T> QuorNetworking::Request(RequestPtr request, Options options, Core::CancellationToken cancellationToken) {
  std::shared_ptr<NetworkSession> session = co_await PrepareSend(request);
  co_return co_await session->template Request<T>(std::move(request), options, cancellationToken);
}

template <class T>
Core::Task<NetworkResponse<T>> QuorNetworking::SafeRequest(RequestPtr request, Options options,
                                                           Core::CancellationToken cancellationToken) {
  std::shared_ptr<NetworkSession> session = co_await PrepareSend(request);
  co_return co_await session->template SafeRequest<T>(std::move(request), options, cancellationToken);
}

}  // namespace Tavrin::Networking
