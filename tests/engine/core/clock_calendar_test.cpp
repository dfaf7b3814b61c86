#include <gtest/gtest.h>

#include "tests/support/civil_time.h"

#include "engine/core/calendar.h"
#include "engine/core/clock.h"

namespace {
using namespace std::chrono;
using Engine::SystemTime;
using Engine::Calendar::CivilDate;

using TestSupport::At;

TEST(Calendar, CivilDaysRoundTripAcrossEras) {
  struct Case {
    CivilDate date;
    std::int64_t days;
  } cases[] = {
      {{1970, 1, 1}, 0},    {{2000, 3, 1}, 11017},  {{1969, 12, 31}, -1},
      {{1, 1, 1}, -719162}, {{2024, 2, 29}, 19782}, {{2100, 3, 1}, 47541},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Engine::Calendar::DaysFromCivil(c.date), c.days) << c.date.year;
    EXPECT_EQ(Engine::Calendar::CivilFromDays(c.days), c.date) << c.days;
  }
}

TEST(Calendar, DayDifferenceCountsCalendarDaysNotHours) {
  struct Case {
    SystemTime a, b;
    std::int64_t days;
  } cases[] = {
      {At(2026, 3, 28, 23, 59), At(2026, 3, 29, 0, 1), 1},
      {At(2026, 3, 28, 0, 0), At(2026, 3, 28, 23, 59), 0},
      {At(2026, 12, 31, 12), At(2027, 1, 2, 1), 2},
      {At(2026, 1, 5), At(2026, 1, 1), -4},
  };
  for (const auto& c : cases) EXPECT_EQ(Engine::Calendar::DayDifference(c.a, c.b), c.days);
}

TEST(Calendar, NextMidnightStartsTheFollowingDay) {
  EXPECT_EQ(Engine::Calendar::NextMidnight(At(2026, 2, 28, 13, 5)), At(2026, 3, 1));
  EXPECT_EQ(Engine::Calendar::NextMidnight(At(2026, 12, 31)), At(2027, 1, 1));
}

// Central European zone: +1 h, +2 h from 2026-03-29 01:00 UTC, +1 h again from 2026-10-25 01:00 UTC.
// Calendar values reach years the clocks' nanosecond time points cannot hold; converted
// unchecked they wrap (9891 became 1707). Only values inside the clocks' whole years convert.
TEST(Calendar, OnlyDatesTheClockHoldsConvertToIt) {
  struct Case {
    CivilDate date;
    bool fits;      // input is taken (whole years inside the clock's range)
    bool converts;  // the clock's time point can hold it
  };
  const Case cases[] = {
      {{1678, 1, 1}, true, true},    {{2261, 12, 31}, true, true},   {{2026, 12, 25}, true, true},
      {{1677, 12, 31}, false, true}, {{2262, 1, 1}, false, true},    {{2263, 1, 1}, false, false},
      {{9891, 5, 1}, false, false},  {{9999, 12, 31}, false, false}, {{1, 1, 1}, false, false},
  };
  for (const auto& c : cases) {
    Engine::Calendar::CivilDateTime value;
    value.date = c.date;
    value.hour = 23;
    const auto wall = Engine::Calendar::Join(value);
    EXPECT_EQ(Engine::Calendar::FitsClock(wall), c.fits) << c.date.year;
    EXPECT_EQ(Engine::Calendar::FitsClock(c.date), c.fits) << c.date.year;
    const auto converted = Engine::Calendar::TryToSystemTime(wall);
    ASSERT_EQ(converted.has_value(), c.converts) << c.date.year;
    if (converted) {
      EXPECT_EQ(Engine::Calendar::Split(*converted).date, c.date);
    }
  }
  // A year whose join alone would overflow is refused before joining.
  EXPECT_FALSE(Engine::Calendar::FitsClock(CivilDate{99999, 1, 1}));
  EXPECT_FALSE(Engine::Calendar::FitsClock(CivilDate{-99999, 1, 1}));
}

TEST(ManualWallClock, OffsetFollowsDaylightSavingTransitions) {
  Engine::ManualWallClock clock(At(2026, 3, 28, 20, 0));
  clock.SetZone(hours(1), {{At(2026, 3, 29, 1), hours(2)}, {At(2026, 10, 25, 1), hours(1)}});
  EXPECT_EQ(clock.UtcOffsetAt(clock.UtcNow()), hours(1));
  auto before = clock.LocalNow();
  clock.Advance(hours(24));
  EXPECT_EQ(clock.UtcOffsetAt(clock.UtcNow()), hours(2));
  // 24 real hours across the spring change are 25 wall-clock hours but one calendar day.
  EXPECT_EQ(clock.LocalNow() - before, hours(25));
  EXPECT_EQ(Engine::Calendar::DayDifference(before, clock.LocalNow()), 1);
  EXPECT_EQ(clock.UtcOffsetAt(At(2026, 10, 25, 1)), hours(1));
}

TEST(SystemWallClock, HonoursTheTimeZoneEnvironment) {
  Engine::SystemWallClock clock;
  auto offset = clock.UtcOffsetAt(clock.UtcNow());
  EXPECT_LE(abs(offset.count()), 14 * 3600);
}

}  // namespace
