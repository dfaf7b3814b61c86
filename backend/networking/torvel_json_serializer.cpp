/*
 * Delegates both directions to the default JSON serializer, swapping a null map for a shared empty
 * one before writing and checking the parsed kind after reading.
 */
#include "backend/networking/torvel_json_serializer.h"

namespace Tavrin::Networking {

HttpContent TorvelJsonSerializer::Serialize(const ParameterMap* parameters) {
  static const ParameterMap empty;
  return DefaultJsonSerializer::Serialize(parameters ? parameters : &empty);
}

Value TorvelJsonSerializer::Deserialize(std::string_view text) {
  Value value = DefaultJsonSerializer::Deserialize(text);
  if (!value.is_object()) throw DeserializationError("The reply is not a JSON object");
  return value;
}

}  // namespace Tavrin::Networking
