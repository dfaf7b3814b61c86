// Time-zone data (TZif, as in /usr/share/zoneinfo): parsed or refused, and a clock set to any
// parsed zone answers offsets and local-to-UTC conversions without overflow.
#include "engine/core/calendar.h"
#include "engine/core/clock.h"
#include "engine/core/time_zone.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Fuzz::QuietLog();
  const auto rules = Engine::ParseTimeZone(Fuzz::Text(data, size));
  if (!rules) return 0;
  Engine::ManualWallClock clock;
  clock.SetZone(rules->initialOffset, rules->transitions);
  using namespace std::chrono;
  for (const auto& [at, offset] : rules->transitions) {
    (void)clock.UtcOffsetAt(at);
    if (rules->transitions.size() > 64) break;
  }
  for (const int year : {1678, 1900, 1970, 2026, 2037, 2261}) {
    Engine::Calendar::CivilDateTime local;
    local.date = {year, 3, 29};
    local.hour = 2;
    local.minute = 30;
    const auto utc = Engine::Calendar::LocalToUtc(Engine::Calendar::Join(local), clock);
    (void)Engine::Calendar::TryToSystemTime(utc);
    (void)Engine::Calendar::StartOfDay(Engine::Calendar::Join(local));
  }
  return 0;
}
