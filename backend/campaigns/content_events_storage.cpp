/*
 * Keeps the unsent events as one JSON document, rewritten whole on each save. Saving turns each
 * event into an item through ToJson; loading parses the text, checks the outer form and passes
 * each item through FromJson, which rejects what cannot be an event. File and parse errors end in
 * a log line and not in an exception, so the caller goes on with the list it has in memory.
 */
#include "backend/campaigns/content_events_storage.h"

#include <nlohmann/json.hpp>

#include <limits>

#include "backend/core/atomic_text_file.h"
#include "backend/core/quor_core.h"
#include "engine/core/log.h"

namespace Tavrin::ContentEvents {
namespace {

using Json = nlohmann::ordered_json;

Json ToJson(const ContentEvent& event) {
  Json item = Json::object();
  item["Key"] = event.Key;
  item["EntityId"] = event.EntityId;
  item["Value"] = event.Value;
  // Absent parameter lists are left out and not written as empty, so loading gives back the same
  // difference between no list and an empty one.
  if (event.LongParameters) item["LongParameters"] = *event.LongParameters;
  if (event.StringParameters) item["StringParameters"] = *event.StringParameters;
  item["Date"] = FormatEventDate(event.Date, event.DateOffset);
  return item;
}

// One stored item; nullopt when it cannot be an event. Stray elements inside the parameter
// arrays are dropped rather than costing the whole event.
std::optional<ContentEvent> FromJson(const Json& item, const Engine::IWallClock& clock) {
  if (!item.is_object()) return std::nullopt;
  auto key = item.find("Key");
  auto entity = item.find("EntityId");
  auto value = item.find("Value");
  if (key == item.end() || !key->is_string() || entity == item.end() || !entity->is_string() || value == item.end() ||
      !value->is_number_integer()) {
    return std::nullopt;
  }
  ContentEvent event;
  event.Key = key->get<std::string>();
  event.EntityId = entity->get<std::string>();
  // The parser stores non-negative integers as unsigned and negative ones as signed, so each form
  // is compared in its own type. Without the check 4294967297 would narrow to 1; here it exceeds
  // 2147483647 and the item is rejected.
  if (value->is_number_unsigned() ? value->get<std::uint64_t>() > std::numeric_limits<std::int32_t>::max()
                                  : (value->get<std::int64_t>() < std::numeric_limits<std::int32_t>::min() ||
                                     value->get<std::int64_t>() > std::numeric_limits<std::int32_t>::max())) {
    return std::nullopt;
  }
  event.Value = value->get<std::int32_t>();
  if (auto longs = item.find("LongParameters"); longs != item.end() && longs->is_array()) {
    event.LongParameters.emplace();
    for (const auto& number : *longs) {
      // Integers above 9223372036854775807 would turn negative as int64, so they are dropped like
      // non-integers: [1, "x", 3] loads as [1, 3].
      bool fits =
          number.is_number_integer() &&
          !(number.is_number_unsigned() && number.get<std::uint64_t>() > std::numeric_limits<std::int64_t>::max());
      if (fits) event.LongParameters->push_back(number.get<std::int64_t>());
    }
  }
  if (auto texts = item.find("StringParameters"); texts != item.end() && texts->is_array()) {
    event.StringParameters.emplace();
    for (const auto& text : *texts) {
      if (text.is_string()) event.StringParameters->push_back(text.get<std::string>());
    }
  }
  auto date = item.find("Date");
  if (date != item.end() &&
      !(date->is_string() && ParseEventDate(date->get<std::string>(), event.Date, event.DateOffset))) {
    return std::nullopt;  // a date that is not one (or outside the calendar) is damage, not "now"
  }
  // The offset is asked for at the date just read, so both fields describe the same instant.
  if (date == item.end()) {
    event.Date = clock.UtcNow();
    event.DateOffset = clock.UtcOffsetAt(event.Date);
  }
  return event;
}

}  // namespace

ContentEventsStorage::ContentEventsStorage(std::filesystem::path storagePath,
                                           std::shared_ptr<const Engine::IWallClock> clock)
    : _storagePath(std::move(storagePath)),
      _clock(clock ? std::move(clock) : std::make_shared<Engine::SystemWallClock>()) {}

// An unset result means the core has no storage directory; the caller decides what to do then.
std::optional<std::filesystem::path> ContentEventsStorage::DefaultPath() {
  const auto& directory = Core::QuorCore::Shared().StorageDirectory();
  if (!directory) return std::nullopt;
  return *directory / FILE_NAME;
}

void ContentEventsStorage::SaveEvents(const std::vector<ContentEvent>& events) {
  try {
    Json items = Json::array();
    // List order is kept in the array, and LoadEvents reads it back in that order, so the oldest
    // event stays first.
    for (const auto& event : events) items.push_back(ToJson(event));
    Json root = Json::object();
    root["Items"] = std::move(items);
    // Replacing bad text keeps one damaged event from stopping every later save.
    Core::WriteTextFileAtomically(_storagePath, root.dump(-1, ' ', false, Json::error_handler_t::replace));
  } catch (const std::exception& e) {
    Engine::Log::Error("[ContentEvents] Save events: {}", e.what());
  }
}

std::optional<std::vector<ContentEvent>> ContentEventsStorage::LoadEvents() {
  std::string text;
  try {
    text = Core::ReadTextFile(_storagePath);
  } catch (const Core::FileNotFoundError& e) {
    Engine::Log::Info("[ContentEvents] Content events not found: {}", e.what());
    return std::nullopt;
  } catch (const std::exception& e) {
    Engine::Log::Warning("[ContentEvents] Load events: {}", e.what());
    return std::nullopt;
  }
  // With exceptions turned off, bad JSON comes back as a discarded value, which the next test
  // catches.
  Json root = Json::parse(text, nullptr, false);
  // The order of the tests matters: operator[] on a non-const object inserts a missing key, so
  // contains must come before it.
  if (root.is_discarded() || !root.is_object() || !root.contains("Items") || !root["Items"].is_array()) {
    std::filesystem::path aside = _storagePath;
    aside += ".damaged";
    std::error_code ec;
    // The error_code overload keeps a failed rename from throwing out of the load.
    std::filesystem::rename(_storagePath, aside, ec);
    Engine::Log::Warning("[ContentEvents] Load events: the file is not a list of items; kept as {}", aside.string());
    return std::nullopt;
  }
  std::vector<ContentEvent> events;
  std::size_t skipped = 0;
  for (const auto& item : root["Items"]) {
    if (auto event = FromJson(item, *_clock)) {
      events.push_back(std::move(*event));
    } else {
      ++skipped;
    }
  }
  if (skipped > 0) Engine::Log::Warning("[ContentEvents] Load events: skipped {} damaged item(s)", skipped);
  // A valid file with no items gives an empty list, not nullopt.
  return events;
}

}  // namespace Tavrin::ContentEvents
