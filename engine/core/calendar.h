// Civil calendar arithmetic on the proleptic Gregorian calendar (no time zone database needed):
// local wall-clock values come from IWallClock as UTC plus offset, then split here.
//
// Calendar values are counted in 100-nanosecond ticks (WallTime), wide enough for every date
// from 0001-01-01 to 9999-12-31; the clocks' nanosecond time points convert to it.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include <type_traits>
#include "engine/core/clock.h"

namespace Engine::Calendar {

using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
using WallTime = std::chrono::time_point<std::chrono::system_clock, Ticks>;

struct CivilDate {
  int year = 1;
  unsigned month = 1;  // 1..12
  unsigned day = 1;    // 1..31
  friend bool operator==(const CivilDate&, const CivilDate&) = default;
};

struct CivilDateTime {
  CivilDate date;
  int hour = 0, minute = 0, second = 0;
  std::int64_t nanosecond = 0;
};

// Days since 1970-01-01 for a civil date, and back.
std::int64_t DaysFromCivil(CivilDate date);
CivilDate CivilFromDays(std::int64_t days);

// Splits a time point read as a wall-clock value (its epoch read as local 1970-01-01 00:00).
CivilDateTime Split(WallTime wallClock);
WallTime Join(const CivilDateTime& value);

// Whole calendar days from a to b (b − a), both wall-clock values.
std::int64_t DayDifference(WallTime a, WallTime b);

// The wall-clock midnight that starts the day of / the day after the given wall-clock value.
WallTime StartOfDay(WallTime wallClock);
WallTime NextMidnight(WallTime wallClock);

// The UTC instant at which the local clock shows `local` (the earlier one in a repeated hour,
// the shifted one in a skipped hour).
WallTime LocalToUtc(WallTime local, const IWallClock& clock);
// The clock's UTC offset at an instant, also for instants the clock's own time points cannot
// hold (years before 1678 or after 2261 take the offset at that edge).
std::chrono::seconds OffsetAt(const IWallClock& clock, WallTime utc);
// The clocks' own time point; only for values within their range.
inline SystemTime ToSystemTime(WallTime value) {
  return SystemTime{std::chrono::duration_cast<SystemTime::duration>(value.time_since_epoch())};
}

// The dates the clocks' time points can hold (their nanosecond count spans 1677-09-21 to
// 2262-04-11), in whole years so that any UTC offset stays inside. Dates from outside input
// are checked against these before they reach a clock.
inline constexpr CivilDate CLOCK_FIRST_DATE{1678, 1, 1};
inline constexpr CivilDate CLOCK_LAST_DATE{2261, 12, 31};
bool FitsClock(WallTime value);
// The same for a date before it is joined (a far year would overflow the join itself).
bool FitsClock(CivilDate date);
// ToSystemTime for any value: nothing when the clocks' time point cannot hold it (a little
// wider than FitsClock, which input is checked against).
std::optional<SystemTime> TryToSystemTime(WallTime value);

template <class Duration>
WallTime ToWallTime(std::chrono::time_point<std::chrono::system_clock, Duration> value) {
  return std::chrono::floor<Ticks>(value);
}

// The same for the clocks' finer time points.
template <class D, class = std::enable_if_t<!std::is_same_v<D, Ticks>>>
CivilDateTime Split(std::chrono::time_point<std::chrono::system_clock, D> value) {
  return Split(ToWallTime(value));
}
template <class D1, class D2>
std::int64_t DayDifference(std::chrono::time_point<std::chrono::system_clock, D1> a,
                           std::chrono::time_point<std::chrono::system_clock, D2> b) {
  return DayDifference(ToWallTime(a), ToWallTime(b));
}
template <class D, class = std::enable_if_t<!std::is_same_v<D, Ticks>>>
WallTime NextMidnight(std::chrono::time_point<std::chrono::system_clock, D> value) {
  return NextMidnight(ToWallTime(value));
}

}  // namespace Engine::Calendar
