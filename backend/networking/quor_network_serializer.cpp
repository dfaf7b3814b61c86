/*
 * Puts the device's identifiers into request bodies and turns error replies into exceptions.
 * Serialize fills a copy of the caller's parameters and leaves the writing to the base class;
 * Deserialize looks for an error first and lets the base class read the rest.
 */
#include "backend/networking/quor_network_serializer.h"

#include <stdexcept>

#include "backend/networking/quor_network_exception.h"
#include "backend/networking/quor_networking.h"

namespace Tavrin::Networking {
namespace {

constexpr const char* DEVICE_FIELDS[] = {"vendor_id", "idfv", "open_id", "idfa"};

}  // namespace

QuorNetworkSerializer::QuorNetworkSerializer(DeviceInfoSource deviceInfo) : _deviceInfo(std::move(deviceInfo)) {
  // Shared() is looked up at each call, so a facade installed later is the one asked.
  if (!_deviceInfo) _deviceInfo = [] { return QuorNetworking::Shared().DeviceInfo(); };
}

HttpContent QuorNetworkSerializer::Serialize(const ParameterMap* parameters) {
  ParameterMap body;
  if (parameters) {
    for (const auto& [name, value] : *parameters) {
      for (const char* field : DEVICE_FIELDS) {
        if (name == field)
          throw std::invalid_argument("An item with the same key has already been added. Key: " + name);
      }
      body[name] = value;
    }
  }
  DeviceInfo info = _deviceInfo();
  if (info.Idfv()) {
    body["vendor_id"] = *info.Idfv();
    body["idfv"] = *info.Idfv();
  }
  if (info.Idfa()) {
    body["open_id"] = *info.Idfa();
    body["idfa"] = *info.Idfa();
  }
  return DefaultJsonSerializer::Serialize(&body);
}

Value QuorNetworkSerializer::Deserialize(std::string_view text) {
  // Passing false turns parse exceptions off: malformed text gives a discarded value, which is not
  // an object, and so falls through to the base class.
  Value parsed = Value::parse(text, nullptr, false);
  if (parsed.is_object() && parsed.contains("error")) {
    const Value& error = parsed["error"];
    throw QuorNetworkException(error.is_string() ? std::optional<std::string>(error.get<std::string>()) : std::nullopt);
  }
  return DefaultJsonSerializer::Deserialize(text);
}

}  // namespace Tavrin::Networking
