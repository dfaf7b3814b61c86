// NetworkSession: sends requests through the client of each request's base address, and starts
// the backend session once (NetworkSessionStartOperation). Sends do not wait for the start: the
// start is a report to the server, not a gate.
//
// NetworkSessionStartOperation: one POST "nexum/api/sessions" on a worker thread. A connection
// error begins, on the main thread, a wait of `connectionWaitDelay` (5 minutes by default) and
// then a new attempt; any other outcome ends the start. A device that stays offline makes one
// attempt per wait for as long as the process runs. An unexpected error is logged as
// "[QUORNetworking] Network session start internal system error: ..." and ends the start.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "backend/core/async.h"
#include "backend/core/cancellation.h"
#include "backend/networking/main_thread_handoff.h"
#include "backend/networking/network_client_factory.h"
#include "backend/networking/network_timings.h"

namespace Tavrin::Networking {

enum class QuorNetworkingOptions : std::int32_t { None = 0, WaitConnection = 1 };

class NetworkSessionStartOperation : public std::enable_shared_from_this<NetworkSessionStartOperation> {
 public:
  using RequestPtr = std::shared_ptr<INetworkRequest>;
  using RequestMaker = std::function<RequestPtr()>;

  // `startRequest` makes the start-session request (default: the facade's).
  NetworkSessionStartOperation(std::shared_ptr<NetworkClientFactory> clientFactory, NetworkTimings timings,
                               MainThreadHandoff mainThread, RequestMaker startRequest = {});

  // Runs the first attempt on a worker thread and returns at once.
  void Perform();

  bool IsWaitingConnection() const { return _isWaitingConnection.load(); }
  // True from Perform, and from each repeat, until that attempt has its outcome (a connection
  // wait it begins is handed to the main thread before this turns false).
  bool IsAttempting() const { return _isAttempting.load(std::memory_order_acquire); }
  int Attempts() const { return _attempts.load(); }

 private:
  void Attempt();
  void BeginConnectionWait();
  static Core::Task<void> OneStart(std::shared_ptr<NetworkSessionStartOperation> self);
  static Core::Task<void> AttemptTask(std::shared_ptr<NetworkSessionStartOperation> self);

  std::shared_ptr<NetworkClientFactory> _clientFactory;
  NetworkTimings _timings;
  MainThreadHandoff _mainThread;
  RequestMaker _startRequest;
  std::unique_ptr<IOneShotTimer> _timer;
  std::atomic<bool> _isWaitingConnection{false};
  std::atomic<bool> _isAttempting{false};
  std::atomic<int> _attempts{0};
};

class NetworkSession {
 public:
  using RequestPtr = std::shared_ptr<INetworkRequest>;

  NetworkSession(std::shared_ptr<NetworkClientFactory> clientFactory, NetworkTimings timings = {},
                 MainThreadHandoff mainThread = DispatcherHandoff(),
                 NetworkSessionStartOperation::RequestMaker startRequest = {});

  void Start();
  const std::shared_ptr<NetworkSessionStartOperation>& StartOperation() const { return _startOperation; }

  Core::Task<std::string> Request(RequestPtr request, QuorNetworkingOptions options = QuorNetworkingOptions::None,
                                  Core::CancellationToken cancellationToken = {});
  template <class T>
  Core::Task<T> Request(RequestPtr request, QuorNetworkingOptions = QuorNetworkingOptions::None,
                        Core::CancellationToken cancellationToken = {}) {
    return ClientFor(*request).template SendRequest<T>(std::move(request), cancellationToken);
  }
  Core::Task<NetworkResponse<std::string>> SafeRequest(RequestPtr request,
                                                       QuorNetworkingOptions options = QuorNetworkingOptions::None,
                                                       Core::CancellationToken cancellationToken = {});
  template <class T>
  Core::Task<NetworkResponse<T>> SafeRequest(RequestPtr request,
                                             QuorNetworkingOptions options = QuorNetworkingOptions::None,
                                             Core::CancellationToken cancellationToken = {});

 private:
  NetworkClient& ClientFor(const INetworkRequest& request);
  // Null, with the error, when no client can be made for the request's address.
  NetworkClient* TryClientFor(const INetworkRequest& request, std::exception_ptr& error);

  std::shared_ptr<NetworkClientFactory> _clientFactory;
  NetworkTimings _timings;
  MainThreadHandoff _mainThread;
  NetworkSessionStartOperation::RequestMaker _startRequest;
  std::shared_ptr<NetworkSessionStartOperation> _startOperation;
};

// A safe send never fails: even a request the client cannot be made for becomes a response.
template <class T>
Core::Task<NetworkResponse<T>> NetworkSession::SafeRequest(RequestPtr request, QuorNetworkingOptions,
                                                           Core::CancellationToken cancellationToken) {
  std::exception_ptr error;
  NetworkClient* client = TryClientFor(*request, error);
  if (!client) co_return NetworkResponse<T>::FromError(error);
  co_return co_await client->template SafeSendRequest<T>(std::move(request), cancellationToken);
}

}  // namespace Tavrin::Networking
