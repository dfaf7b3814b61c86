// Civil calendar arithmetic on the proleptic Gregorian calendar (no time zone database needed):
// local wall-clock values come from IWallClock as UTC plus offset, then split here.
#pragma once

#include <chrono>
#include <cstdint>

namespace Engine::Calendar {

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
CivilDateTime Split(std::chrono::system_clock::time_point wallClock);
std::chrono::system_clock::time_point Join(const CivilDateTime& value);

// Whole calendar days from a to b (b − a), both wall-clock values.
std::int64_t DayDifference(std::chrono::system_clock::time_point a, std::chrono::system_clock::time_point b);

// The wall-clock midnight that starts the day after the given wall-clock value.
std::chrono::system_clock::time_point NextMidnight(std::chrono::system_clock::time_point wallClock);

}  // namespace Engine::Calendar
