// JsonNetworkRequestConverter: a request as the queue file stores it, and back. The stored form
// is an object with "base_uri", "path", "method" (upper case), "params" and "uri_params" (objects
// in insertion order, or null), in that order. Reading is defensive: an element that is not an
// object with all five members of the right kinds gives null, and the caller skips it.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "backend/networking/network_request.h"

namespace Tavrin::Networking {

class JsonNetworkRequestConverter {
 public:
  Value DictionaryFromRequest(const INetworkRequest& request) const;
  std::shared_ptr<NetworkRequest> RequestFrom(const Value& item) const;
  std::string JsonFromRequest(const INetworkRequest& request) const;
  std::shared_ptr<NetworkRequest> RequestFromJson(const std::optional<std::string>& json) const;
};

}  // namespace Tavrin::Networking
