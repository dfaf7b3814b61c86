// IContentEventsTracker sends one batch of content events; ContentEventsHttpTracker builds the
// backend's body for it and hands the request to the facade's persistent request queue, which
// delivers it with its back-off and survives restarts.
//
// Contract of TrackEvents(events):
// - An empty batch sends nothing.
// - Body {"events": [...]}: per event "entity_type" = "item", "entity_id", "event_key",
//   "event_date" (local time with offset), "event_value" (decimal text), "sandbox", then
//   "cdi1".."cdi5" and "cds1".."cds5" for the first five numeric and text parameters.
// - An error while building or queuing is logged as "[ContentEvents] Error: ..." and the batch
//   is dropped; it never reaches the caller.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/campaigns/content_event.h"
#include "backend/networking/network_request.h"

namespace Tavrin::ContentEvents {

class IContentEventsTracker {
 public:
  virtual ~IContentEventsTracker() = default;
  virtual void TrackEvents(const std::vector<ContentEvent>& events) = 0;
};

class ContentEventsHttpTracker final : public IContentEventsTracker {
 public:
  static constexpr std::size_t MAX_CONTENT_PARAMETERS = 5;
  using RequestPtr = std::shared_ptr<Networking::INetworkRequest>;
  // Where a built request goes; unset: QuorNetworking::Shared().PermanentRequest.
  using PermanentRequest = std::function<void(RequestPtr)>;

  explicit ContentEventsHttpTracker(bool isSandbox, PermanentRequest permanentRequest = {},
                                    std::optional<std::string> serverUri = std::nullopt);

  void TrackEvents(const std::vector<ContentEvent>& events) override;

  static Networking::ParameterMap Body(const std::vector<ContentEvent>& events, bool isSandbox);

 private:
  bool _isSandbox;
  PermanentRequest _permanentRequest;
  std::optional<std::string> _serverUri;
};

}  // namespace Tavrin::ContentEvents
