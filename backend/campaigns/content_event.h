// ContentEvent: one usage event about a content item — a key, the item's id, a count, the
// moment it was recorded (with the local offset then in force) and up to five numeric and five
// text parameters that reach the backend (more are kept but not sent).
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/clock.h"

namespace Tavrin::ContentEvents {

struct ContentEvent {
  std::string Key;
  std::string EntityId;
  std::int32_t Value = 0;
  Engine::SystemTime Date{};           // the instant of recording (UTC)
  std::chrono::seconds DateOffset{0};  // local time minus UTC at that instant
  std::optional<std::vector<std::int64_t>> LongParameters;
  std::optional<std::vector<std::string>> StringParameters;

  friend bool operator==(const ContentEvent&, const ContentEvent&) = default;
};

// "yyyy-MM-ddTHH:mm:ss+hh:mm" in the local time of recording, e.g. 2024-05-01T13:45:10+02:00.
std::string FormatEventDate(Engine::SystemTime date, std::chrono::seconds offset);
// The reverse; false for any other text. Fills date (UTC, whole seconds) and offset.
bool ParseEventDate(const std::string& text, Engine::SystemTime& date, std::chrono::seconds& offset);

}  // namespace Tavrin::ContentEvents
