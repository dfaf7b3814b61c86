/*
 * Loads zone files by name, feeds their offsets and transitions to a manual clock and compares the
 * UTC offset on both sides of a daylight saving change. The other tests hand the loader and the
 * parser bad names, things that are not zone files and cut-off data, and expect an empty result
 * each time.
 */
#include "engine/core/time_zone.h"

#include <gtest/gtest.h>

#include "tests/support/civil_time.h"

#include <fstream>

#include "engine/core/calendar.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {
using namespace std::chrono;

using TestSupport::At;

TEST(TimeZone, SystemZoneFilesGiveTheirDaylightSavingOffsets) {
  struct Case {
    const char* zone;
    Engine::SystemTime at;
    // Offsets are local minus UTC, while the instants are in UTC. Berlin goes from one hour to two
    // at 01:00 UTC, so 00:59 and 01:00 must differ.
    seconds offset;
  } cases[] = {
      {"Europe/Berlin", At(2026, 3, 29, 0, 59), hours(1)},
      {"Europe/Berlin", At(2026, 3, 29, 1, 0), hours(2)},
      {"Europe/Berlin", At(2026, 10, 25, 0, 59), hours(2)},
      {"Europe/Berlin", At(2026, 10, 25, 1, 0), hours(1)},
      {"America/New_York", At(2026, 3, 8, 6, 59), hours(-5)},
      {"America/New_York", At(2026, 3, 8, 7, 0), hours(-4)},
      {"Asia/Kolkata", At(2026, 6, 1, 0), hours(5) + minutes(30)},
      {"UTC", At(2026, 6, 1, 0), hours(0)},
  };
  for (const auto& c : cases) {
    auto rules = Engine::LoadTimeZone(c.zone);
    if (!rules) GTEST_SKIP() << "no zone files on this machine (tzdata)";
    Engine::ManualWallClock clock;
    clock.SetZone(rules->initialOffset, rules->transitions);
    EXPECT_EQ(clock.UtcOffsetAt(c.at), c.offset) << c.zone;
  }
}

TEST(TimeZone, NamesThatAreNotZonesNeverReachTheFileSystem) {
  TestSupport::TempDir dir;
  std::filesystem::create_directories(dir / "zones");
  // A decoy just outside the zone folder: "../secret" would reach a file that exists and starts
  // like a zone file.
  std::ofstream(dir / "secret") << "TZif2 not really";
  for (const char* name : {"", "../secret", "Europe/../../secret", "/etc/passwd", "Europe//Berlin", ".hidden", "a b"}) {
    EXPECT_FALSE(Engine::LoadTimeZone(name, dir / "zones")) << name;
  }
}

// Names that pass the name check but are no zone file: a folder (it used to throw out of the
// stream), a device, an oversized file. Each is refused with a warning, never read for ever.
TEST(TimeZone, WhatIsNotAZoneFileIsRefused) {
  TestSupport::TempDir dir;
  std::filesystem::create_directories(dir / "zones" / "Europe");
  // Starts with the right magic but is over 2 MiB, so the size has to be what rules it out.
  std::ofstream(dir / "zones" / "Huge", std::ios::binary) << "TZif2" << std::string(2 << 20, '\0');
  std::filesystem::create_symlink("/dev/zero", dir / "zones" / "Zero");
  for (const char* name : {"Europe", "Huge", "Zero", "Missing"}) {
    TestSupport::LogCapture log;
    EXPECT_FALSE(Engine::LoadTimeZone(name, dir / "zones")) << name;
    EXPECT_TRUE(log.Contains("Time zone")) << name;
  }
}

TEST(TimeZone, DamagedFilesAreRefused) {
  auto rules = Engine::LoadTimeZone("Europe/Berlin");
  if (!rules) GTEST_SKIP() << "no zone files on this machine (tzdata)";
  std::ifstream in("/usr/share/zoneinfo/Europe/Berlin", std::ios::binary);
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Cuts inside the header, right after its 44 bytes, and within the data that follows.
  for (std::size_t cut : {std::size_t{0}, std::size_t{10}, std::size_t{44}, std::size_t{100}, data.size() / 2}) {
    EXPECT_FALSE(Engine::ParseTimeZone(std::string_view(data).substr(0, cut))) << cut;
  }
  std::string bad = data;
  bad[0] = 'X';
  EXPECT_FALSE(Engine::ParseTimeZone(bad));
}

}  // namespace
