// NetworkTimings: the one source of the networking layer's waits — the session start's wait for
// a connection, the request queue's back-off bounds and the longest wait for the advertising
// identifier — and of the one-shot timers that run them. The defaults are the shipped values;
// tests install shorter waits or a timer source they fire by hand.
//
// Contract:
// - IOneShotTimer::Start arms the timer (re-arming replaces a pending expiry); Stop disarms it.
//   The callback runs on a worker thread, never inside Start or Stop, and at most once per Start.
// - A timer may be destroyed while armed; its callback then never runs.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace Tavrin::Networking {

class IOneShotTimer {
 public:
  virtual ~IOneShotTimer() = default;
  virtual void Start(std::chrono::milliseconds delay, std::function<void()> onExpired) = 0;
  virtual void Stop() = 0;
};

class ITimerSource {
 public:
  virtual ~ITimerSource() = default;
  virtual std::unique_ptr<IOneShotTimer> CreateTimer() = 0;
};

// Timers on the SDK's worker pool.
class PoolTimerSource final : public ITimerSource {
 public:
  std::unique_ptr<IOneShotTimer> CreateTimer() override;
};

struct NetworkTimings {
  std::chrono::milliseconds connectionWaitDelay{300'000};
  std::chrono::milliseconds queueMinDelay{30'000};
  std::chrono::milliseconds queueMaxDelay{1'800'000};
  // The advertising-identifier plug-in may never answer; past this the device information goes
  // out without the identifier rather than holding the request forever.
  std::chrono::milliseconds advertisingIdTimeout{10'000};
  std::shared_ptr<ITimerSource> timers = std::make_shared<PoolTimerSource>();
};

}  // namespace Tavrin::Networking
