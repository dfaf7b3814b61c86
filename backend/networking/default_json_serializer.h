// DefaultJsonSerializer: the default body and reply format of the backend. Parameters become
// compact UTF-8 JSON ("application/json"), absent parameters the literal null; replies are
// parsed as JSON, unparsable text failing with DeserializationError.
#pragma once

#include "backend/networking/serializer.h"

namespace Tavrin::Networking {

class DefaultJsonSerializer : public ISerializer, public IDeserializer {
 public:
  HttpContent Serialize(const ParameterMap* parameters) override;
  Value Deserialize(std::string_view text) override;
};

}  // namespace Tavrin::Networking
