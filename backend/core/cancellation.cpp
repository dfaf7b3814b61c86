/*
 * Shares one State between a source and its tokens; the first cancellation, by hand or by the
 * timer, marks it and runs the registered callbacks. Unregistering and the timer handler hold the
 * state weakly, so neither keeps it alive.
 */
#include "backend/core/cancellation.h"

#include "backend/core/async.h"

namespace Tavrin::Core {

struct CancellationSource::Timer {
  explicit Timer() : timer(Async::Executor()) {}
  asio::steady_timer timer;
};

CancellationSource::CancellationSource() : state_(std::make_shared<CancellationToken::State>()) {}

CancellationSource::~CancellationSource() {
  // Destroying the source only disarms its timer; tokens still held are not cancelled by it.
  if (timer_) timer_->timer.cancel();
}

void CancellationToken::State::Cancel(bool byTimeOut) {
  std::vector<std::pair<std::uint64_t, std::function<void()>>> run;
  {
    std::lock_guard guard(lock);
    // Set before cancelled, so whoever sees a time-out cancellation also sees TimedOut. A time-out
    // that comes after Cancel() leaves it false.
    if (byTimeOut && !cancelled.load()) timedOut.store(true);
    if (cancelled.exchange(true)) return;
    run.swap(callbacks);
  }
  // Run outside the lock, since a callback may register or unregister on this same state, which
  // takes the lock again.
  for (auto& [id, callback] : run) callback();
}

CancellationRegistration CancellationToken::OnCancelled(std::function<void()> callback) const {
  CancellationRegistration registration;
  if (!state_ || !callback) return registration;
  std::uint64_t id = 0;
  {
    std::lock_guard guard(state_->lock);
    if (!state_->cancelled.load()) {
      id = state_->nextId++;
      state_->callbacks.emplace_back(id, std::move(callback));
    }
  }
  // Ids start at 1, so 0 means the state was already cancelled and the callback was not stored.
  if (id == 0) {
    callback();
    return registration;
  }
  std::weak_ptr<State> weak = state_;
  registration._unregister = [weak, id] {
    auto state = weak.lock();
    if (!state) return;
    std::lock_guard guard(state->lock);
    std::erase_if(state->callbacks, [id](const auto& entry) { return entry.first == id; });
  };
  return registration;
}

CancellationRegistration& CancellationRegistration::operator=(CancellationRegistration&& other) noexcept {
  if (this != &other) {
    Reset();
    _unregister = std::move(other._unregister);
    other._unregister = nullptr;
  }
  return *this;
}

void CancellationRegistration::Reset() {
  if (_unregister) _unregister();
  _unregister = nullptr;
}

void CancellationSource::Cancel() { state_->Cancel(false); }

void CancellationSource::CancelAfter(std::chrono::steady_clock::duration delay) {
  if (!timer_) timer_ = std::make_shared<Timer>();
  // Moving the expiry aborts a wait still pending, whose handler then returns on its error: 5 s
  // followed by 10 s leaves just the 10 s wait.
  timer_->timer.expires_after(delay);
  std::weak_ptr<CancellationToken::State> weak = state_;
  // The handler keeps the timer alive until it fires or is cancelled with the source.
  timer_->timer.async_wait([weak, keep = timer_](const std::error_code& error) {
    if (error) return;
    if (auto state = weak.lock()) state->Cancel(true);
  });
}

}  // namespace Tavrin::Core
