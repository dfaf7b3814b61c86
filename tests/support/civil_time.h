// Civil date-times for tests: a calendar value, read as UTC or as local wall-clock time as the
// test needs.
#pragma once

#include "engine/core/calendar.h"

namespace TestSupport {

inline Engine::Calendar::WallTime At(int year, unsigned month, unsigned day, int hour = 0, int minute = 0) {
  Engine::Calendar::CivilDateTime value;
  value.date = {year, month, day};
  value.hour = hour;
  value.minute = minute;
  return Engine::Calendar::Join(value);
}

}  // namespace TestSupport
