#include "kitty/kitty_date.h"

#include <gtest/gtest.h>

#include "tests/support/civil_time.h"

#include "engine/core/calendar.h"

namespace {
using namespace std::chrono;
using Lumivar::KittyDate::WallClock;

using TestSupport::At;

TEST(KittyDate, LocalMidnightIsStoredAsUtcTicksWithTheLocalKind) {
  Engine::ManualWallClock clock(At(2026, 12, 23, 9), hours(1));
  // Local 2026-12-23 00:00 at UTC+1 is 2026-12-22 23:00 UTC.
  EXPECT_EQ(Lumivar::KittyDate::Write(At(2026, 12, 23), clock), "-8584036264854775808");
  EXPECT_EQ(Lumivar::KittyDate::Read("-8584036264854775808", clock), At(2026, 12, 23));
}

TEST(KittyDate, ReadingUsesTheOffsetOfTheStoredInstantNotOfToday) {
  // Written in winter (+1), read in summer (+2): still the same local midnight.
  Engine::ManualWallClock clock(At(2026, 1, 10), hours(1));
  clock.SetZone(hours(1), {{At(2026, 3, 29, 1), hours(2)}, {At(2026, 10, 25, 1), hours(1)}});
  const std::string stored = Lumivar::KittyDate::Write(At(2026, 1, 10), clock);
  clock.SetUtcNow(At(2026, 7, 1));
  EXPECT_EQ(Lumivar::KittyDate::Read(stored, clock), At(2026, 1, 10));
  // A summer midnight round-trips as well.
  EXPECT_EQ(Lumivar::KittyDate::Read(Lumivar::KittyDate::Write(At(2026, 7, 1), clock), clock), At(2026, 7, 1));
}

TEST(KittyDate, ReadsEveryKindAndRejectsWhatIsNotADate) {
  Engine::ManualWallClock clock(At(2026, 12, 23), hours(-5));
  struct Case {
    const char* text;
    std::optional<WallClock> expected;
  } cases[] = {
      {"0", At(1, 1, 1)},                              // a missing key: tick 0, unspecified kind
      {"639335772000000000", At(2026, 12, 22, 23)},    // unspecified kind: the ticks as they stand
      {"-8584036264854775808", At(2026, 12, 22, 18)},  // local kind, read at UTC−5
      {"", std::nullopt},
      {"12ab", std::nullopt},
      {" 5", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"4611686018427387903", std::nullopt},  // beyond the last representable tick
  };
  for (const auto& c : cases) EXPECT_EQ(Lumivar::KittyDate::Read(c.text, clock), c.expected) << c.text;
}

TEST(KittyDate, ANegativeUtcCountNearTheFirstDayRoundTrips) {
  Engine::ManualWallClock clock(Engine::SystemTime{}, hours(3));
  const auto local = At(1, 1, 1, 1);  // 22:00 UTC on the day before 0001-01-01
  const std::string stored = Lumivar::KittyDate::Write(local, clock);
  EXPECT_EQ(Lumivar::KittyDate::Read(stored, clock), local);
}

}  // namespace
