/*
 * Converts an event's moment to and from its text form, keeping the local offset beside the UTC
 * instant. Formatting adds the offset to get local time and parsing subtracts it again, so the two
 * must change together.
 */
#include "backend/campaigns/content_event.h"

#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>

#include "engine/core/calendar.h"

namespace Tavrin::ContentEvents {

std::string FormatEventDate(Engine::SystemTime date, std::chrono::seconds offset) {
  auto local = Engine::Calendar::Split(date + offset);
  // The sign is printed separately, so the division works on the absolute value: -5400 seconds
  // gives 90 minutes and prints as -01:30. Leftover seconds of the offset are dropped.
  long long minutes = std::llabs(static_cast<long long>(offset.count())) / 60;
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}{}{:02}:{:02}", local.date.year, local.date.month,
                     local.date.day, local.hour, local.minute, local.second, offset.count() < 0 ? '-' : '+',
                     minutes / 60, minutes % 60);
}

bool ParseEventDate(const std::string& text, Engine::SystemTime& date, std::chrono::seconds& offset) {
  Engine::Calendar::CivilDateTime local;
  char sign = 0;
  int offsetHours = 0, offsetMinutes = 0, consumed = 0;
  // %n does not count towards the nine conversions; comparing consumed with the length rejects
  // trailing text.
  if (std::sscanf(text.c_str(), "%5d-%2u-%2uT%2d:%2d:%2d%c%2d:%2d%n", &local.date.year, &local.date.month,
                  &local.date.day, &local.hour, &local.minute, &local.second, &sign, &offsetHours, &offsetMinutes,
                  &consumed) != 9 ||
      static_cast<std::size_t>(consumed) != text.size() || (sign != '+' && sign != '-')) {
    return false;
  }
  // The %2d fields accept a minus sign, hence the lower bounds too.
  if (local.date.month < 1 || local.date.month > 12 || local.date.day < 1 || local.date.day > 31 || local.hour > 23 ||
      local.minute > 59 || local.second > 60 || offsetHours > 14 || offsetMinutes > 59 || local.hour < 0 ||
      local.minute < 0 || local.second < 0 || offsetHours < 0 || offsetMinutes < 0) {
    return false;
  }
  // "-01:30" gives -5400. Offset is written before the last checks, so use the outputs only after
  // true.
  offset = std::chrono::seconds((offsetHours * 3600 + offsetMinutes * 60) * (sign == '-' ? -1 : 1));
  // Years the clock cannot hold would wrap into another date.
  if (!Engine::Calendar::FitsClock(local.date)) return false;
  const auto utc = Engine::Calendar::TryToSystemTime(Engine::Calendar::Join(local) - offset);
  if (!utc) return false;
  date = *utc;
  return true;
}

}  // namespace Tavrin::ContentEvents
