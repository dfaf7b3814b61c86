// TorvelJsonSerializer: bodies and replies through the engine's object-to-JSON conversion, which
// in our engine is JSON itself. It differs from the default only where an object conversion
// would: an absent map is written as an empty object, and a reply must be a JSON object.
#pragma once

#include "backend/networking/default_json_serializer.h"

namespace Tavrin::Networking {

class TorvelJsonSerializer : public DefaultJsonSerializer {
 public:
  HttpContent Serialize(const ParameterMap* parameters) override;
  Value Deserialize(std::string_view text) override;
};

}  // namespace Tavrin::Networking
