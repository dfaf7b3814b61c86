#include "backend/networking/network_timings.h"

#include <atomic>
#include <mutex>

#include "backend/core/async.h"

namespace Tavrin::Networking {
namespace {

class PoolTimer final : public IOneShotTimer {
 public:
  ~PoolTimer() override { Stop(); }

  void Start(std::chrono::milliseconds delay, std::function<void()> onExpired) override {
    std::lock_guard lock(_lock);
    Disarm();
    // A fresh timer and flag per arming: an expiry already queued when the timer was stopped
    // sees its flag cleared and does nothing.
    _timer = std::make_shared<asio::steady_timer>(Core::Async::Executor(), delay);
    _armed = std::make_shared<std::atomic<bool>>(true);
    _timer->async_wait(
        [timer = _timer, armed = _armed, onExpired = std::move(onExpired)](const std::error_code& error) {
          if (!error && armed->exchange(false)) onExpired();
        });
  }

  void Stop() override {
    std::lock_guard lock(_lock);
    Disarm();
  }

 private:
  void Disarm() {
    if (_armed) _armed->store(false);
    if (_timer) _timer->cancel();
    _timer.reset();
    _armed.reset();
  }

  std::shared_ptr<std::atomic<bool>> _armed;
  std::mutex _lock;
  std::shared_ptr<asio::steady_timer> _timer;
};

}  // namespace

std::unique_ptr<IOneShotTimer> PoolTimerSource::CreateTimer() { return std::make_unique<PoolTimer>(); }

}  // namespace Tavrin::Networking
