// Cancellation of asynchronous operations: a CancellationSource hands out tokens, and an
// operation that holds a token stops at its next check once the source is cancelled.
//
// Contract:
// - A default token is "none": it is never cancelled.
// - Cancel() is idempotent and callable from any thread; CancelAfter arms a one-shot timer on
//   the worker pool (a time-out cancellation; `TimedOut()` tells the two apart).
// - Operations that stop because of a token fail with OperationCancelledError.
// - OnCancelled registers a callback run once, on the cancelling thread (at once when already
//   cancelled), so a wait can end without polling; the registration unregisters when dropped.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace Tavrin::Core {

class OperationCancelledError : public std::runtime_error {
 public:
  explicit OperationCancelledError(const std::string& message = "The operation was cancelled.")
      : std::runtime_error(message) {}
};

class CancellationRegistration {
 public:
  CancellationRegistration() = default;
  CancellationRegistration(CancellationRegistration&&) noexcept = default;
  CancellationRegistration& operator=(CancellationRegistration&& other) noexcept;
  CancellationRegistration(const CancellationRegistration&) = delete;
  CancellationRegistration& operator=(const CancellationRegistration&) = delete;
  ~CancellationRegistration() { Reset(); }
  void Reset();

 private:
  friend class CancellationToken;
  std::function<void()> _unregister;
};

class CancellationToken {
 public:
  CancellationToken() = default;

  bool IsCancellationRequested() const { return state_ && state_->cancelled.load(); }
  bool CanBeCancelled() const { return static_cast<bool>(state_); }
  bool TimedOut() const { return state_ && state_->timedOut.load(); }
  void ThrowIfCancellationRequested() const {
    if (IsCancellationRequested()) throw OperationCancelledError();
  }
  [[nodiscard]] CancellationRegistration OnCancelled(std::function<void()> callback) const;

 private:
  friend class CancellationSource;
  struct State {
    std::atomic<bool> cancelled{false};
    std::atomic<bool> timedOut{false};
    std::mutex lock;
    std::uint64_t nextId = 1;
    std::vector<std::pair<std::uint64_t, std::function<void()>>> callbacks;
    void Cancel(bool timedOut);
  };
  explicit CancellationToken(std::shared_ptr<State> state) : state_(std::move(state)) {}
  std::shared_ptr<State> state_;
};

class CancellationSource {
 public:
  CancellationSource();
  ~CancellationSource();
  CancellationSource(const CancellationSource&) = delete;
  CancellationSource& operator=(const CancellationSource&) = delete;

  CancellationToken Token() const { return CancellationToken(state_); }
  void Cancel();
  void CancelAfter(std::chrono::steady_clock::duration delay);
  bool IsCancellationRequested() const { return state_->cancelled.load(); }

 private:
  struct Timer;
  std::shared_ptr<CancellationToken::State> state_;
  std::shared_ptr<Timer> timer_;
};

}  // namespace Tavrin::Core
