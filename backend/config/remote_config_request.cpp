/*
 * Builds the GET request for the configuration, turning each custom condition into a request
 * parameter.
 */
#include "backend/config/remote_config_request.h"

#include "backend/networking/quor_networking.h"

namespace Tavrin::RemoteConfig {

RemoteConfigRequest::RemoteConfigRequest(std::optional<std::string> baseUri)
    : QuorNetworkRequest(std::move(baseUri), std::string(PATH), std::string("GET"), nullptr, nullptr) {}

// The server address is read when the request is built, so a later change of current server does
// not alter this request's base address.
std::shared_ptr<RemoteConfigRequest> RemoteConfigRequest::GetConfig(const Networking::ParameterMap* customParameters) {
  return GetConfig(customParameters, Networking::QuorNetworking::Shared().CurrentServer().Uri());
}

std::shared_ptr<RemoteConfigRequest> RemoteConfigRequest::GetConfig(const Networking::ParameterMap* customParameters,
                                                                    std::optional<std::string> baseUri) {
  auto request = std::make_shared<RemoteConfigRequest>(std::move(baseUri));
  // A null map adds no conditions; an entry named "level" is sent as "custom_conditions[level]".
  if (customParameters) {
    for (const auto& [name, value] : *customParameters) request->AddParameter("custom_conditions[" + name + "]", value);
  }
  return request;
}

}  // namespace Tavrin::RemoteConfig
