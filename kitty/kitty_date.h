// KittyDate: the stored form of the Kitty quest's dates — the decimal text of a signed 64-bit
// value whose two top bits give the kind and whose lower 62 bits count 100-nanosecond ticks
// since 0001-01-01 00:00.
//   kind 10 (local): the ticks are the instant in UTC; reading adds the device's UTC offset at
//                    that instant (a negative UTC count is stored as 2^62 plus the count);
//   kind 00 (unspecified): the ticks are the wall-clock value itself.
// Text that is not such a number reads as no date.
// Dates are handled as local wall-clock values: a time point whose epoch is read as local
// 1970-01-01 00:00 (see engine/core/calendar.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/calendar.h"
#include "engine/core/clock.h"

namespace Lumivar::KittyDate {

using WallClock = Engine::Calendar::WallTime;

constexpr std::int64_t TICKS_PER_SECOND = 10'000'000;
// Ticks from 0001-01-01 to 1970-01-01.
constexpr std::int64_t UNIX_EPOCH_TICKS = 621'355'968'000'000'000;
constexpr std::int64_t TICKS_MASK = (std::int64_t{1} << 62) - 1;
// 9999-12-31 23:59:59.9999999, the last representable tick.
constexpr std::int64_t MAX_TICKS = 3'155'378'975'999'999'999;

// A local wall-clock value to its stored text (local kind).
std::string Write(WallClock local, const Engine::IWallClock& clock);
// The stored text to a local wall-clock value; nothing when the text is not a valid date.
std::optional<WallClock> Read(std::string_view text, const Engine::IWallClock& clock);

// Wall-clock value ↔ ticks of that value.
std::int64_t ToTicks(WallClock value);
WallClock FromTicks(std::int64_t ticks);

}  // namespace Lumivar::KittyDate
