// RemoteConfigRequest: the backend call that fetches the configuration — GET
// "app/sdk/remote-config" on the facade's current server, no body, the default JSON format.
// Each custom condition becomes the parameter "custom_conditions[<name>]" in the map's order
// (in the query, brackets percent-encoded); Prepare() adds the device parameters.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "backend/networking/quor_network_request.h"

namespace Tavrin::RemoteConfig {

class RemoteConfigRequest final : public Networking::QuorNetworkRequest {
 public:
  static constexpr const char* PATH = "app/sdk/remote-config";

  explicit RemoteConfigRequest(std::optional<std::string> baseUri);

  // Addressed to the facade's current server.
  static std::shared_ptr<RemoteConfigRequest> GetConfig(const Networking::ParameterMap* customParameters);
  static std::shared_ptr<RemoteConfigRequest> GetConfig(const Networking::ParameterMap* customParameters,
                                                        std::optional<std::string> baseUri);
};

}  // namespace Tavrin::RemoteConfig
