// ContentEventsRequest: the backend call that reports a batch of content events — POST
// "report/content/events" on the production server whichever server the facade uses, the
// default JSON format. Prepare() adds the device parameters "idfv", "idfa" and "device_region"
// to the query even though the request has a body.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "backend/networking/quor_network_request.h"

namespace Tavrin::ContentEvents {

class ContentEventsRequest final : public Networking::QuorNetworkRequest {
 public:
  static constexpr const char* PATH = "report/content/events";

  explicit ContentEventsRequest(std::optional<std::string> baseUri);
  void Prepare() override { AddDeviceInfoParameters(); }

  // `baseUri` unset: the production server.
  static std::shared_ptr<ContentEventsRequest> CreateRequest(const Networking::ParameterMap* parameters,
                                                             std::optional<std::string> baseUri = std::nullopt);
};

}  // namespace Tavrin::ContentEvents
