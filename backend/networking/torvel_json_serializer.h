// TorvelJsonSerializer: bodies and replies through the engine's object-to-JSON conversion. Our
// engine's conversion is JSON itself, so this differs from DefaultJsonSerializer only in that an
// absent map is written as an empty object and a reply must be a JSON object.
#pragma once

#include "backend/networking/serializer.h"

namespace Tavrin::Networking {

class TorvelJsonSerializer : public ISerializer, public IDeserializer {
 public:
  HttpContent Serialize(const ParameterMap* parameters) override;
  Value Deserialize(std::string_view text) override;
};

}  // namespace Tavrin::Networking
