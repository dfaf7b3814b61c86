// ContentEventsTracker: the public entry point for content events — a ContentEventsQueue with
// recording shortcuts that date each event by the injected clock.
//
// Contract:
// - The shortcuts with a count record nothing when the count is 0; the others count 1.
// - Create() gives the tracker the core keeps: the HTTP sender for the environment, the storage
//   at its default path, DEFAULT_AUTO_SEND_INTERVAL and DEFAULT_MAX_EVENTS_PER_REQUEST; without
//   the core's storage directory it fails (std::runtime_error) rather than write elsewhere.
// - Text that is not UTF-8 is repaired (U+FFFD) when recorded, so it cannot stop later saves.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/campaigns/content_events_queue.h"

namespace Tavrin::ContentEvents {

inline constexpr std::chrono::milliseconds DEFAULT_AUTO_SEND_INTERVAL = std::chrono::minutes(1);
inline constexpr int DEFAULT_MAX_EVENTS_PER_REQUEST = 60;

class ContentEventsTracker {
 public:
  ContentEventsTracker(std::shared_ptr<IContentEventsTracker> tracker, std::shared_ptr<IContentEventsStorage> storage,
                       std::chrono::milliseconds autoSendInterval, int maxEventsPerRequest,
                       std::shared_ptr<const Engine::IWallClock> clock = nullptr,
                       std::shared_ptr<IContentEventsTimer> timer = nullptr);

  // The core's tracker (Production or Sandbox sender). Without a storage directory the failure
  // is logged and the file falls back to the working folder.
  static std::unique_ptr<ContentEventsTracker> Create(bool isSandbox);
  static std::unique_ptr<ContentEventsTracker> Create(bool isSandbox, std::optional<std::filesystem::path> storagePath);

  void TrackEvent(ContentEvent contentEvent);
  void TrackEvent(const std::string& key, const std::string& entityId, std::int32_t value, std::int64_t longParameter,
                  std::optional<std::string> stringParameter);
  void TrackEvent(const std::string& key, const std::string& entityId, std::int64_t longParameter,
                  std::optional<std::string> stringParameter);
  void TrackEvent(const std::string& key, const std::string& entityId, std::int32_t value,
                  std::optional<std::string> stringParameter);
  void TrackEvents(std::vector<ContentEvent> events) { _queue.TrackEvents(std::move(events)); }

  ContentEventsQueue& Queue() { return _queue; }

 private:
  ContentEvent Now(const std::string& key, const std::string& entityId, std::int32_t value) const;

  std::shared_ptr<const Engine::IWallClock> _clock;
  ContentEventsQueue _queue;
};

}  // namespace Tavrin::ContentEvents
