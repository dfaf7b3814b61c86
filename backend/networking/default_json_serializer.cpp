/*
 * Writes parameters with nlohmann::json's compact dump and turns that library's parse exceptions
 * into DeserializationError, which carries the parser's own message on to the caller.
 */
#include "backend/networking/default_json_serializer.h"

namespace Tavrin::Networking {

HttpContent DefaultJsonSerializer::Serialize(const ParameterMap* parameters) {
  std::string body = parameters ? Value(*parameters).dump() : std::string("null");
  return {std::move(body), "application/json"};
}

Value DefaultJsonSerializer::Deserialize(std::string_view text) {
  try {
    return Value::parse(text);
  } catch (const nlohmann::json::exception& e) {
    throw DeserializationError(std::string("The reply is not JSON: ") + e.what());
  }
}

}  // namespace Tavrin::Networking
