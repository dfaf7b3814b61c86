/*
 * Converts between tick counts and civil dates by way of a day number, with 1970-01-01 as day 0.
 * Split and Join build on the two day conversions, and the day helpers build on those. Divisions
 * that may meet values before the epoch go through FloorDiv, which keeps remainders non-negative.
 */
#include "engine/core/calendar.h"

#include <algorithm>
#include <limits>
#include <tuple>

namespace Engine::Calendar {
using namespace std::chrono;
namespace {
// Rounds down where plain division rounds toward zero: -1 by 400 gives -1, not 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
}  // namespace

// Howard Hinnant's days_from_civil / civil_from_days.
std::int64_t DaysFromCivil(CivilDate date) {
  // Years are counted from March, so a leap day comes last; January and February belong to the
  // year before.
  std::int64_t y = date.year - (date.month <= 2 ? 1 : 0);
  const std::int64_t era = FloorDiv(y, 400);
  const std::int64_t yoe = y - era * 400;
  const std::int64_t m = date.month;
  const std::int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + date.day - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 1970-01-01: y 1969, era 4, yoe 369, doy 306, doe 135080, and 584388 + 135080 - 719468 = 0.
  return era * 146097 + doe - 719468;
}

CivilDate CivilFromDays(std::int64_t z) {
  z += 719468;
  const std::int64_t era = FloorDiv(z, 146097);
  const std::int64_t doe = z - era * 146097;
  // Leap days are taken out before dividing by 365. The last term matters on an era's final day:
  // doe 146096 gives 145999 / 365 = 399, where 146000 would give year 400.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y = yoe + era * 400;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const auto d = static_cast<unsigned>(doy - (153 * mp + 2) / 5 + 1);
  // mp counts from March as 0, so 10 and 11 are January and February, which the next line moves
  // into the following year.
  const auto m = static_cast<unsigned>(mp < 10 ? mp + 3 : mp - 9);
  return CivilDate{static_cast<int>(y + (m <= 2 ? 1 : 0)), m, d};
}

CivilDateTime Split(WallTime wallClock) {
  const std::int64_t ticks = wallClock.time_since_epoch().count();
  constexpr std::int64_t ticksPerDay = 864'000'000'000;
  // Rounding down keeps rest within the day: tick -1 is day -1 with rest 863999999999, thus
  // 1969-12-31 23:59:59.
  const std::int64_t days = FloorDiv(ticks, ticksPerDay);
  std::int64_t rest = ticks - days * ticksPerDay;
  CivilDateTime out;
  out.date = CivilFromDays(days);
  out.hour = static_cast<int>(rest / 36'000'000'000);
  rest %= 36'000'000'000;
  out.minute = static_cast<int>(rest / 600'000'000);
  rest %= 600'000'000;
  out.second = static_cast<int>(rest / 10'000'000);
  out.nanosecond = (rest % 10'000'000) * 100;
  return out;
}

WallTime Join(const CivilDateTime& v) {
  const std::int64_t days = DaysFromCivil(v.date);
  return WallTime{Ticks{days * 864'000'000'000 + v.hour * 36'000'000'000LL + v.minute * 600'000'000LL +
                        v.second * 10'000'000LL + v.nanosecond / 100}};
}

std::int64_t DayDifference(WallTime a, WallTime b) {
  return DaysFromCivil(Split(b).date) - DaysFromCivil(Split(a).date);
}

std::chrono::seconds OffsetAt(const IWallClock& clock, WallTime utc) {
  // That is 105850 days, within the roughly 106751 that a 64-bit nanosecond count can hold.
  constexpr auto limit = duration_cast<Ticks>(hours(24 * 365 * 290));
  const auto clamped = WallTime{std::clamp(utc.time_since_epoch(), -limit, limit)};
  return clock.UtcOffsetAt(ToSystemTime(clamped));
}

WallTime LocalToUtc(WallTime local, const IWallClock& clock) {
  // The offset depends on the instant we are looking for: two rounds settle it.
  auto guess = local - OffsetAt(clock, local);
  auto utc = local - OffsetAt(clock, guess);
  // In a skipped hour no instant matches. If the offset goes from +1 h to +2 h at 01:00 UTC, local
  // 02:30 yields utc 01:30, which reads 03:30, so the guess 00:30 is returned.
  if (utc + OffsetAt(clock, utc) != local) utc = guess;
  return utc;
}

bool FitsClock(WallTime value) {
  const std::int64_t days = FloorDiv(value.time_since_epoch().count(), 864'000'000'000);
  return days >= DaysFromCivil(CLOCK_FIRST_DATE) && days <= DaysFromCivil(CLOCK_LAST_DATE);
}

bool FitsClock(CivilDate date) {
  const auto key = [](const CivilDate& d) { return std::tuple(d.year, d.month, d.day); };
  return key(date) >= key(CLOCK_FIRST_DATE) && key(date) <= key(CLOCK_LAST_DATE);
}

std::optional<SystemTime> TryToSystemTime(WallTime value) {
  using Clock = SystemTime::duration;
  constexpr auto ratio = Ticks::period::num * Clock::period::den / (Ticks::period::den * Clock::period::num);
  // Dividing the maximum avoids the overflow that multiplying the value could cause.
  constexpr std::int64_t limit = std::numeric_limits<Clock::rep>::max() / ratio;
  const std::int64_t ticks = value.time_since_epoch().count();
  if (ticks > limit || ticks < -limit) return std::nullopt;
  return ToSystemTime(value);
}

WallTime StartOfDay(WallTime wallClock) {
  CivilDateTime midnight;
  midnight.date = Split(wallClock).date;
  return Join(midnight);
}

WallTime NextMidnight(WallTime wallClock) {
  CivilDateTime next;
  // Adding to the day number carries over month and year ends.
  next.date = CivilFromDays(DaysFromCivil(Split(wallClock).date) + 1);
  return Join(next);
}

}  // namespace Engine::Calendar
