/*
 * Finds the client for a request's base address through the factory, and runs the session start as
 * a detached chain of attempts. Perform spawns AttemptTask, which calls Attempt; Attempt launches
 * OneStart, and a connection error there arms a timer whose expiry calls Attempt again. A running
 * coroutine holds the operation by shared pointer, while the main-thread and timer callbacks hold
 * it weakly, so a dropped operation ends its wait silently. The operation must be owned by a
 * shared_ptr before Perform is called, because Perform uses shared_from_this.
 */
#include "backend/networking/network_session.h"

#include "backend/networking/quor_network_request.h"
#include "engine/core/log.h"

namespace Tavrin::Networking {

NetworkSessionStartOperation::NetworkSessionStartOperation(std::shared_ptr<NetworkClientFactory> clientFactory,
                                                           NetworkTimings timings, MainThreadHandoff mainThread,
                                                           RequestMaker startRequest)
    : _clientFactory(std::move(clientFactory)),
      _timings(std::move(timings)),
      _mainThread(std::move(mainThread)),
      _startRequest(std::move(startRequest)) {
  // Empty callables and a null timer source mean "use the default"; the source must be settled
  // before CreateTimer is called on it.
  if (!_startRequest) _startRequest = [] { return QuorNetworkRequest::StartSessionRequest(); };
  if (!_mainThread) _mainThread = DispatcherHandoff();
  if (!_timings.timers) _timings.timers = std::make_shared<PoolTimerSource>();
  _timer = _timings.timers->CreateTimer();
}

void NetworkSessionStartOperation::Perform() {
  // Set before the spawn, so a caller that polls IsAttempting right after Perform sees true even
  // when the worker has not run yet.
  _isAttempting.store(true, std::memory_order_release);
  Core::Async::Spawn(AttemptTask(shared_from_this()), "[QUORNetworking]");
}

Core::Task<void> NetworkSessionStartOperation::AttemptTask(std::shared_ptr<NetworkSessionStartOperation> self) {
  self->Attempt();
  co_return;
}

void NetworkSessionStartOperation::Attempt() {
  _isWaitingConnection = false;
  _isAttempting.store(true, std::memory_order_release);
  auto self = shared_from_this();
  // The handler runs once OneStart has ended, by return or by exception, so the flag clears last.
  // Exceptions from the request maker or the client lookup arrive here, while a failed send comes
  // back as a status inside OneStart.
  asio::co_spawn(Core::Async::Executor(), OneStart(self), [self](std::exception_ptr error) {
    if (error) {
      try {
        std::rethrow_exception(error);
      } catch (const std::exception& e) {
        Engine::Log::Error("[QUORNetworking] Network session start internal system error: {}", e.what());
      } catch (...) {
        Engine::Log::Error("[QUORNetworking] Network session start internal system error: unknown error");
      }
    }
    self->_isAttempting.store(false, std::memory_order_release);
  });
}

Core::Task<void> NetworkSessionStartOperation::OneStart(std::shared_ptr<NetworkSessionStartOperation> self) {
  self->_isWaitingConnection = false;
  ++self->_attempts;
  auto request = self->_startRequest();
  NetworkClient& client = (*self->_clientFactory)[request->BaseUri().value_or("")];
  NetworkResponse<std::string> response = co_await client.SafeSendRequest(request);
  if (response.ResponseStatus() == NetworkResponseStatus::ConnectionError) self->BeginConnectionWait();
}

void NetworkSessionStartOperation::BeginConnectionWait() {
  std::weak_ptr<NetworkSessionStartOperation> weak = weak_from_this();
  _mainThread([weak] {
    auto self = weak.lock();
    if (!self) return;
    // Raised before the timer is armed: with a very short delay the expiry could otherwise find
    // the flag still false and drop the retry.
    self->_isWaitingConnection = true;
    self->_timer->Start(self->_timings.connectionWaitDelay, [weak] {
      auto alive = weak.lock();
      if (alive && alive->_isWaitingConnection) alive->Attempt();
    });
  });
}

NetworkSession::NetworkSession(std::shared_ptr<NetworkClientFactory> clientFactory, NetworkTimings timings,
                               MainThreadHandoff mainThread, NetworkSessionStartOperation::RequestMaker startRequest)
    : _clientFactory(std::move(clientFactory)),
      _timings(std::move(timings)),
      _mainThread(std::move(mainThread)),
      _startRequest(std::move(startRequest)) {}

void NetworkSession::Start() {
  // A second call replaces the operation. An attempt in flight still finishes, since its coroutine
  // owns the old one, but a pending wait is lost unless someone else kept the pointer.
  _startOperation =
      std::make_shared<NetworkSessionStartOperation>(_clientFactory, _timings, _mainThread, _startRequest);
  _startOperation->Perform();
}

NetworkClient& NetworkSession::ClientFor(const INetworkRequest& request) {
  return (*_clientFactory)[request.BaseUri().value_or("")];
}

// Catches the lookup's exception so that SafeRequest can turn it into a response instead of
// letting its task fail.
NetworkClient* NetworkSession::TryClientFor(const INetworkRequest& request, std::exception_ptr& error) {
  try {
    return &ClientFor(request);
  } catch (...) {
    error = std::current_exception();
    return nullptr;
  }
}

Core::Task<std::string> NetworkSession::Request(RequestPtr request, QuorNetworkingOptions,
                                                Core::CancellationToken cancellationToken) {
  // This is a plain function, not a coroutine, so a failed client lookup throws here, before any
  // task exists. ClientFor reads the request before it is moved, as the object expression is
  // evaluated ahead of the arguments.
  return ClientFor(*request).SendRequest(std::move(request), cancellationToken);
}

Core::Task<NetworkResponse<std::string>> NetworkSession::SafeRequest(RequestPtr request, QuorNetworkingOptions,
                                                                     Core::CancellationToken cancellationToken) {
  std::exception_ptr error;
  NetworkClient* client = TryClientFor(*request, error);
  if (!client) co_return NetworkResponse<std::string>::FromError(error);
  co_return co_await client->SafeSendRequest(std::move(request), cancellationToken);
}

}  // namespace Tavrin::Networking
