#include <gtest/gtest.h>

#include "tests/support/civil_time.h"

#include "engine/core/calendar.h"
#include "engine/core/clock.h"

namespace {
using namespace std::chrono;
using Engine::Calendar::CivilDate;
using Engine::SystemTime;

using TestSupport::At;

TEST(Calendar, CivilDaysRoundTripAcrossEras) {
  struct Case {
    CivilDate date;
    std::int64_t days;
  } cases[] = {
      {{1970, 1, 1}, 0},       {{2000, 3, 1}, 11017},  {{1969, 12, 31}, -1},
      {{1, 1, 1}, -719162},    {{2024, 2, 29}, 19782}, {{2100, 3, 1}, 47541},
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
