/*
 * Implements the clocks: the system ones ask the operating system at each call, the manual ones
 * return what was last set. The manual clocks take their mutex in each method, so one thread may
 * move the time while others read it.
 */
#include "engine/core/clock.h"

#include <algorithm>
#include <ctime>

namespace Engine {

SystemTime SystemWallClock::UtcNow() const { return std::chrono::system_clock::now(); }

std::chrono::seconds SystemWallClock::UtcOffsetAt(SystemTime instant) const {
  std::time_t t = std::chrono::system_clock::to_time_t(instant);
  std::tm local{};
  // An instant that cannot be converted counts as UTC.
  if (!localtime_r(&t, &local)) return std::chrono::seconds{0};
  return std::chrono::seconds{local.tm_gmtoff};
}

ManualWallClock::ManualWallClock(SystemTime now, std::chrono::seconds offset) : now_(now), offset_(offset) {}

SystemTime ManualWallClock::UtcNow() const {
  std::lock_guard lock(mutex_);
  return now_;
}

std::chrono::seconds ManualWallClock::UtcOffsetAt(SystemTime instant) const {
  std::lock_guard lock(mutex_);
  auto offset = offset_;
  // The last transition not after the instant wins, and before the first one the standard offset
  // holds. Stopping early relies on the order SetZone sorts into.
  for (const auto& [from, value] : transitions_) {
    if (instant >= from)
      offset = value;
    else
      break;
  }
  return offset;
}

void ManualWallClock::SetUtcNow(SystemTime now) {
  std::lock_guard lock(mutex_);
  now_ = now;
}

void ManualWallClock::Advance(std::chrono::nanoseconds by) {
  std::lock_guard lock(mutex_);
  now_ += std::chrono::duration_cast<SystemTime::duration>(by);
}

void ManualWallClock::SetZone(std::chrono::seconds standardOffset,
                              std::vector<std::pair<SystemTime, std::chrono::seconds>> transitions) {
  std::lock_guard lock(mutex_);
  offset_ = standardOffset;
  transitions_ = std::move(transitions);
  std::sort(transitions_.begin(), transitions_.end());
}

std::chrono::nanoseconds SystemMonotonicClock::Now() const {
  // The steady clock's epoch is unspecified, so only differences between two readings mean
  // anything.
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

std::chrono::nanoseconds ManualMonotonicClock::Now() const {
  std::lock_guard lock(mutex_);
  return now_;
}

void ManualMonotonicClock::Advance(std::chrono::nanoseconds by) {
  std::lock_guard lock(mutex_);
  now_ += by;
}

}  // namespace Engine
