// Clocks. Only the engine reads the operating system's clocks; logic asks an injected clock.
//
// IWallClock answers "now" (UTC) and "the local offset at this instant", which is all the
// day logic needs: local wall-clock time is UTC plus the offset in force at that instant.
// IMonotonicClock is for measuring durations (frame times, timeouts).
#pragma once

#include <chrono>
#include <mutex>
#include <utility>
#include <vector>

namespace Engine {

using SystemTime = std::chrono::system_clock::time_point;

class IWallClock {
 public:
  virtual ~IWallClock() = default;
  virtual SystemTime UtcNow() const = 0;
  // Local time minus UTC at the given instant (daylight saving included).
  virtual std::chrono::seconds UtcOffsetAt(SystemTime instant) const = 0;

  SystemTime LocalNow() const {
    auto now = UtcNow();
    return now + UtcOffsetAt(now);
  }
};

// The device's clock and time zone (honours TZ).
class SystemWallClock final : public IWallClock {
 public:
  SystemTime UtcNow() const override;
  std::chrono::seconds UtcOffsetAt(SystemTime instant) const override;
};

// A clock that tests and the automation mode set by hand. The zone is a standard offset plus
// optional transitions: from each transition instant on, its offset holds.
class ManualWallClock final : public IWallClock {
 public:
  explicit ManualWallClock(SystemTime now = SystemTime{}, std::chrono::seconds offset = std::chrono::seconds{0});
  SystemTime UtcNow() const override;
  std::chrono::seconds UtcOffsetAt(SystemTime instant) const override;

  void SetUtcNow(SystemTime now);
  void Advance(std::chrono::nanoseconds by);
  void SetZone(std::chrono::seconds standardOffset,
               std::vector<std::pair<SystemTime, std::chrono::seconds>> transitions = {});

 private:
  mutable std::mutex mutex_;
  SystemTime now_;
  std::chrono::seconds offset_;
  std::vector<std::pair<SystemTime, std::chrono::seconds>> transitions_;
};

class IMonotonicClock {
 public:
  virtual ~IMonotonicClock() = default;
  virtual std::chrono::nanoseconds Now() const = 0;
};

class SystemMonotonicClock final : public IMonotonicClock {
 public:
  std::chrono::nanoseconds Now() const override;
};

class ManualMonotonicClock final : public IMonotonicClock {
 public:
  std::chrono::nanoseconds Now() const override;
  void Advance(std::chrono::nanoseconds by);

 private:
  mutable std::mutex mutex_;
  std::chrono::nanoseconds now_{0};
};

}  // namespace Engine
