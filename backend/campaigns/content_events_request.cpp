/*
 * Builds the POST that carries a batch of content events, with the path and method fixed and only
 * the server and parameters left open.
 */
#include "backend/campaigns/content_events_request.h"

#include "backend/core/quor_server.h"

namespace Tavrin::ContentEvents {

ContentEventsRequest::ContentEventsRequest(std::optional<std::string> baseUri)
    : QuorNetworkRequest(std::move(baseUri), std::string(PATH), std::string("POST"), nullptr, nullptr) {}

std::shared_ptr<ContentEventsRequest> ContentEventsRequest::CreateRequest(const Networking::ParameterMap* parameters,
                                                                          std::optional<std::string> baseUri) {
  // A given address wins; the production server is looked up only when none was passed.
  auto request =
      std::make_shared<ContentEventsRequest>(baseUri ? std::move(baseUri) : Networking::QuorServer::Production().Uri());
  request->AddParameters(parameters);
  return request;
}

}  // namespace Tavrin::ContentEvents
