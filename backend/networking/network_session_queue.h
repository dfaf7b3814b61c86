// INetworkSessionQueue / NetworkSessionQueue: permanent requests sent one at a time, head
// first, each retried until it has an outcome that lets it go.
//
// Contract:
// - AddRequest stores the request (INetworkStorage) and, once stored, requests a flush.
// - Flushes run on the main thread (through the hand-off); while a send is in flight further
//   flushes do nothing. Outcome of the head: success or cancelled → dropped, next sent at once;
//   4xx or general error → dropped as unsendable, next sent at once; no connection → retried
//   after the minimum delay (30 s); 5xx → retried with back-off 30 s, 60 s, 120 s … up to
//   30 minutes; other transport error → kept, resumed when the next request is added.
// - Start changes nothing: a restored queue waits for the next added request.
#pragma once

#include <chrono>
#include <memory>

#include "backend/networking/main_thread_handoff.h"
#include "backend/networking/network_response_status.h"
#include "backend/networking/network_session.h"
#include "backend/networking/network_storage.h"
#include "backend/networking/network_timings.h"
#include "common/event.h"

namespace Tavrin::Networking {

class INetworkSessionQueue {
 public:
  using RequestPtr = std::shared_ptr<INetworkRequest>;
  virtual ~INetworkSessionQueue() = default;
  virtual void Start() = 0;
  virtual void AddRequest(RequestPtr request) = 0;
};

class NetworkSessionQueue final : public INetworkSessionQueue,
                                  public std::enable_shared_from_this<NetworkSessionQueue> {
 public:
  NetworkSessionQueue(std::shared_ptr<NetworkSession> session, std::shared_ptr<INetworkStorage> storage,
                      NetworkTimings timings = {}, MainThreadHandoff mainThread = DispatcherHandoff());

  void Start() override;
  void AddRequest(RequestPtr request) override;

  // Raised on the main thread after each head send, with its outcome.
  Common::Event<NetworkResponseStatus> OnSent;

  // Main thread only.
  std::chrono::milliseconds CurrentDelay() const { return _currentDelay; }
  bool IsFlushing() const { return _isFlushing; }

 private:
  void Flush();
  void FlushOnMainThread();
  void OnOutcome(NetworkResponseStatus status);
  void MoveOn();
  void Schedule();
  static Core::Task<void> SendHead(std::shared_ptr<NetworkSessionQueue> self, RequestPtr head);

  std::shared_ptr<INetworkStorage> _storage;
  std::shared_ptr<NetworkSession> _session;
  MainThreadHandoff _mainThread;
  bool _isFlushing = false;
  std::unique_ptr<IOneShotTimer> _timer;
  std::chrono::milliseconds _minDelay;
  std::chrono::milliseconds _maxDelay;
  std::chrono::milliseconds _currentDelay;
  NetworkResponseStatus _lastResponseStatus = NetworkResponseStatus::Success;
};

}  // namespace Tavrin::Networking
