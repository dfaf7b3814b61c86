#include "backend/networking/torvel_json_serializer.h"

namespace Tavrin::Networking {

HttpContent TorvelJsonSerializer::Serialize(const ParameterMap* parameters) {
  Value object = parameters ? Value(*parameters) : Value::object();
  return {object.dump(), "application/json"};
}

Value TorvelJsonSerializer::Deserialize(std::string_view text) {
  Value value;
  try {
    value = Value::parse(text);
  } catch (const nlohmann::json::exception& e) {
    throw DeserializationError(std::string("The reply is not JSON: ") + e.what());
  }
  if (!value.is_object()) throw DeserializationError("The reply is not a JSON object");
  return value;
}

}  // namespace Tavrin::Networking
