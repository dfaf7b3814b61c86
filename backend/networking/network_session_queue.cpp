/*
 * Drains the stored requests in a cycle that keeps returning to the main thread. Flush hands over
 * to FlushOnMainThread, which spawns SendHead for the head; its status goes back to OnOutcome,
 * which either drops the head and flushes again or arms the timer that will flush later. After
 * construction the flag, the delay and the last status are touched on the main thread alone, so
 * they need no lock.
 */
#include "backend/networking/network_session_queue.h"

#include <algorithm>

#include "engine/core/log.h"

namespace Tavrin::Networking {

NetworkSessionQueue::NetworkSessionQueue(std::shared_ptr<NetworkSession> session,
                                         std::shared_ptr<INetworkStorage> storage, NetworkTimings timings,
                                         MainThreadHandoff mainThread)
    : _storage(std::move(storage)),
      _session(std::move(session)),
      _mainThread(std::move(mainThread)),
      _minDelay(timings.queueMinDelay),
      _maxDelay(timings.queueMaxDelay),
      _currentDelay(timings.queueMinDelay) {
  if (!_mainThread) _mainThread = DispatcherHandoff();
  if (!timings.timers) timings.timers = std::make_shared<PoolTimerSource>();
  _timer = timings.timers->CreateTimer();
}

void NetworkSessionQueue::Start() {}

void NetworkSessionQueue::AddRequest(RequestPtr request) {
  std::weak_ptr<NetworkSessionQueue> weak = weak_from_this();
  _storage->EnqueueRequest(std::move(request), [weak] {
    if (auto self = weak.lock()) self->Flush();
  });
}

void NetworkSessionQueue::Flush() {
  std::weak_ptr<NetworkSessionQueue> weak = weak_from_this();
  _mainThread([weak] {
    if (auto self = weak.lock()) self->FlushOnMainThread();
  });
}

void NetworkSessionQueue::FlushOnMainThread() {
  if (_isFlushing) return;
  // A request added during a back-off cuts it short: 5 s into a 60 s wait, the head is sent at
  // once and the old expiry is disarmed.
  _timer->Stop();
  // Only peeked, so the request stays stored until its outcome is known.
  RequestPtr head = _storage->PeekRequest();
  if (!head) return;
  _isFlushing = true;
  Core::Async::Spawn(SendHead(shared_from_this(), std::move(head)), "[QUORNetworking]");
}

Core::Task<void> NetworkSessionQueue::SendHead(std::shared_ptr<NetworkSessionQueue> self, RequestPtr head) {
  NetworkResponse<std::string> response = co_await self->_session->SafeRequest(head, QuorNetworkingOptions::None);
  NetworkResponseStatus status = response.ResponseStatus();
  std::weak_ptr<NetworkSessionQueue> weak = self;
  std::function<void()> outcome = [weak, status] {
    if (auto alive = weak.lock()) alive->OnOutcome(status);
  };
  self->_mainThread(std::move(outcome));
}

void NetworkSessionQueue::OnOutcome(NetworkResponseStatus status) {
  // Cleared before the switch, because a hand-off that runs its callback at once would have
  // MoveOn's flush refused.
  _isFlushing = false;
  NetworkResponseStatus previous = _lastResponseStatus;
  _lastResponseStatus = status;
  switch (status) {
    case NetworkResponseStatus::Success:
    case NetworkResponseStatus::Cancelled:
    case NetworkResponseStatus::ClientError:
    case NetworkResponseStatus::GeneralError:
      MoveOn();
      break;
    case NetworkResponseStatus::ConnectionError:
      _currentDelay = _minDelay;
      Schedule();
      break;
    case NetworkResponseStatus::ServerError:
      // Only consecutive server errors lengthen the wait. A server error after a connection error
      // starts again from the minimum, and so does the first one of a new head, since MoveOn
      // resets the last status to Success.
      if (previous != NetworkResponseStatus::ServerError) _currentDelay = _minDelay;
      Schedule();
      break;
    case NetworkResponseStatus::RequestError:
      break;  // kept; the next added request resumes the queue
  }
  OnSent.Raise(status);
}

void NetworkSessionQueue::MoveOn() {
  _storage->DequeueRequest();
  _currentDelay = _minDelay;
  _lastResponseStatus = NetworkResponseStatus::Success;
  Flush();
}

void NetworkSessionQueue::Schedule() {
  std::weak_ptr<NetworkSessionQueue> weak = weak_from_this();
  _timer->Start(_currentDelay, [weak] {
    if (auto self = weak.lock()) self->Flush();
  });
  // Doubled after arming, so the new value serves the next wait. With the defaults, 960 s would
  // double to 1920 s and is capped at 1800 s.
  _currentDelay = std::min(_currentDelay * 2, _maxDelay);
}

}  // namespace Tavrin::Networking
