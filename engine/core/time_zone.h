// Time-zone rules read from the system's IANA zone files (TZif, as in /usr/share/zoneinfo),
// for clocks that tests and tools set to a named zone: the offset before the first transition
// and every transition with the offset it starts. Beyond the file's last transition its
// offset holds (the files ship transitions through 2037).
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/clock.h"

namespace Engine {

struct TimeZoneRules {
  std::chrono::seconds initialOffset{0};
  std::vector<std::pair<SystemTime, std::chrono::seconds>> transitions;
};

// Nothing (with a logged warning) for a name that is not a zone name, or a missing or damaged
// file. Names are checked before they touch the file system: letters, digits, '_', '-', '+'
// and '/' separators only, no empty or dot segments.
std::optional<TimeZoneRules> LoadTimeZone(std::string_view name,
                                          const std::filesystem::path& zoneinfo = "/usr/share/zoneinfo");

// Parses TZif data (version 2 or later uses its 64-bit section).
std::optional<TimeZoneRules> ParseTimeZone(std::string_view data);

}  // namespace Engine
