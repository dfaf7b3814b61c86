#include "backend/core/cancellation.h"

#include "backend/core/async.h"

namespace Tavrin::Core {

struct CancellationSource::Timer {
  explicit Timer() : timer(Async::Executor()) {}
  asio::steady_timer timer;
};

CancellationSource::CancellationSource() : state_(std::make_shared<CancellationToken::State>()) {}

CancellationSource::~CancellationSource() {
  if (timer_) timer_->timer.cancel();
}

void CancellationSource::Cancel() { state_->cancelled.store(true); }

void CancellationSource::CancelAfter(std::chrono::steady_clock::duration delay) {
  if (!timer_) timer_ = std::make_shared<Timer>();
  timer_->timer.expires_after(delay);
  std::weak_ptr<CancellationToken::State> weak = state_;
  // The handler keeps the timer alive until it fires or is cancelled with the source.
  timer_->timer.async_wait([weak, keep = timer_](const std::error_code& error) {
    if (error) return;
    if (auto state = weak.lock()) {
      state->timedOut.store(true);
      state->cancelled.store(true);
    }
  });
}

}  // namespace Tavrin::Core
