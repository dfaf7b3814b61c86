/*
 * Packs a batch of content events into one request body and hands the request to a sender that is
 * either injected or the shared networking object. Body does the conversion without touching the
 * tracker's state, and TrackEvents adds the sending and the error handling.
 */
#include "backend/campaigns/content_events_http_tracker.h"

#include <algorithm>

#include "backend/campaigns/content_events_request.h"
#include "backend/networking/quor_networking.h"
#include "engine/core/log.h"

namespace Tavrin::ContentEvents {

ContentEventsHttpTracker::ContentEventsHttpTracker(bool isSandbox, PermanentRequest permanentRequest,
                                                   std::optional<std::string> serverUri)
    : _isSandbox(isSandbox), _permanentRequest(std::move(permanentRequest)), _serverUri(std::move(serverUri)) {}

Networking::ParameterMap ContentEventsHttpTracker::Body(const std::vector<ContentEvent>& events, bool isSandbox) {
  Networking::Value list = Networking::Value::array();
  for (const auto& event : events) {
    Networking::Value item = Networking::Value::object();
    item["entity_type"] = "item";
    item["entity_id"] = event.EntityId;
    item["event_key"] = event.Key;
    item["event_date"] = FormatEventDate(event.Date, event.DateOffset);
    item["event_value"] = std::to_string(event.Value);
    item["sandbox"] = isSandbox;
    if (event.LongParameters) {
      auto count = std::min(event.LongParameters->size(), MAX_CONTENT_PARAMETERS);
      // Keys count from 1 while the index counts from 0, so the first value goes out as cdi1.
      // Values past the limit are skipped, and a list that is present but empty adds no key.
      for (std::size_t i = 0; i < count; ++i) item["cdi" + std::to_string(i + 1)] = (*event.LongParameters)[i];
    }
    if (event.StringParameters) {
      auto count = std::min(event.StringParameters->size(), MAX_CONTENT_PARAMETERS);
      for (std::size_t i = 0; i < count; ++i) item["cds" + std::to_string(i + 1)] = (*event.StringParameters)[i];
    }
    list.push_back(std::move(item));
  }
  Networking::ParameterMap body;
  body["events"] = std::move(list);
  return body;
}

// An empty batch sends nothing. A standard exception from building or handing over the request is
// logged and goes no further, so the caller gets no sign of failure.
void ContentEventsHttpTracker::TrackEvents(const std::vector<ContentEvent>& events) {
  if (events.empty()) return;
  try {
    auto body = Body(events, _isSandbox);
    auto request = ContentEventsRequest::CreateRequest(&body, _serverUri);
    if (_permanentRequest) {
      _permanentRequest(std::move(request));
    } else {
      // Reached only without an injected sender, so a tracker given one does not need the shared
      // instance here.
      Networking::QuorNetworking::Shared().PermanentRequest(std::move(request));
    }
  } catch (const std::exception& e) {
    Engine::Log::Error("[ContentEvents] Error: {}", e.what());
  }
}

}  // namespace Tavrin::ContentEvents
