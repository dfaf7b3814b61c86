/*
 * Turns simple calls into dated events and passes them to the queue it owns, which does the
 * batching, saving and sending. The shortcuts build the event through Now, add the optional
 * parameters and end in the single-event TrackEvent. Create wires up the HTTP sender and the file
 * storage for normal use, while the constructor takes other parts in their place.
 */
#include "backend/campaigns/content_events_tracker.h"

#include <stdexcept>

#include "engine/core/log.h"

namespace Tavrin::ContentEvents {

ContentEventsTracker::ContentEventsTracker(std::shared_ptr<IContentEventsTracker> tracker,
                                           std::shared_ptr<IContentEventsStorage> storage,
                                           std::chrono::milliseconds autoSendInterval, int maxEventsPerRequest,
                                           std::shared_ptr<const Engine::IWallClock> clock,
                                           std::shared_ptr<IContentEventsTimer> timer)
    : _clock(clock ? std::move(clock) : std::make_shared<Engine::SystemWallClock>()),
      _queue(std::move(tracker), std::move(storage), autoSendInterval, maxEventsPerRequest, std::move(timer)) {}

// Throws when the core has no storage directory yet, so that directory must be set before this
// call.
std::unique_ptr<ContentEventsTracker> ContentEventsTracker::Create(bool isSandbox) {
  return Create(isSandbox, ContentEventsStorage::DefaultPath());
}

std::unique_ptr<ContentEventsTracker> ContentEventsTracker::Create(bool isSandbox,
                                                                   std::optional<std::filesystem::path> path) {
  // Never the working folder: without the storage directory there is no tracker.
  if (!path) throw std::runtime_error("[ContentEvents] Error: the backend has no storage directory for its events");
  return std::make_unique<ContentEventsTracker>(std::make_shared<ContentEventsHttpTracker>(isSandbox),
                                                std::make_shared<ContentEventsStorage>(*path),
                                                DEFAULT_AUTO_SEND_INTERVAL, DEFAULT_MAX_EVENTS_PER_REQUEST);
}

ContentEvent ContentEventsTracker::Now(const std::string& key, const std::string& entityId, std::int32_t value) const {
  ContentEvent event;
  event.Key = key;
  event.EntityId = entityId;
  event.Value = value;
  // The clock is read once and the offset is taken for that same instant, so the two agree even
  // around a daylight saving change.
  event.Date = _clock->UtcNow();
  event.DateOffset = _clock->UtcOffsetAt(event.Date);
  return event;
}

void ContentEventsTracker::TrackEvent(ContentEvent contentEvent) { _queue.TrackEvents({std::move(contentEvent)}); }

void ContentEventsTracker::TrackEvent(const std::string& key, const std::string& entityId, std::int32_t value,
                                      std::int64_t longParameter, std::optional<std::string> stringParameter) {
  // Only zero is filtered out; a negative value is recorded as it is.
  if (value == 0) return;
  ContentEvent event = Now(key, entityId, value);
  // The number is stored even when it is 0, while an unset text leaves StringParameters absent.
  event.LongParameters = std::vector<std::int64_t>{longParameter};
  if (stringParameter) event.StringParameters = std::vector<std::string>{std::move(*stringParameter)};
  TrackEvent(std::move(event));
}

// Differs from the count overload only in the third argument's type: a plain int 5 is taken as the
// count, whereas a std::int64_t 5 lands here as the parameter with a count of 1. Check the
// argument's type when changing a call.
void ContentEventsTracker::TrackEvent(const std::string& key, const std::string& entityId, std::int64_t longParameter,
                                      std::optional<std::string> stringParameter) {
  TrackEvent(key, entityId, 1, longParameter, std::move(stringParameter));
}

void ContentEventsTracker::TrackEvent(const std::string& key, const std::string& entityId, std::int32_t value,
                                      std::optional<std::string> stringParameter) {
  if (value == 0) return;
  ContentEvent event = Now(key, entityId, value);
  if (stringParameter) event.StringParameters = std::vector<std::string>{std::move(*stringParameter)};
  TrackEvent(std::move(event));
}

}  // namespace Tavrin::ContentEvents
