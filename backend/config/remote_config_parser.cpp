/*
 * Parses configuration text into a map by key, throwing before anything is returned if the text or
 * an object element is malformed.
 */
#include "backend/config/remote_config_parser.h"

namespace Tavrin::RemoteConfig {

ConfigData ParseRemoteConfig(std::string_view text) {
  ConfigValue root;
  try {
    root = ConfigValue::parse(text);
  } catch (const nlohmann::json::exception& e) {
    throw RemoteConfigParseError(std::string("The configuration is not JSON: ") + e.what());
  }
  if (!root.is_array()) throw RemoteConfigParseError("The configuration is not a JSON array");
  ConfigData data;
  for (auto& element : root) {
    if (!element.is_object()) continue;
    auto key = element.find("key");
    auto value = element.find("value");
    if (key == element.end() || value == element.end()) {
      throw RemoteConfigParseError("A configuration element lacks \"key\" or \"value\"");
    }
    // A null value does not erase an earlier one: "a" with 1 followed by "a" with null leaves 1.
    if (!key->is_string() || value->is_null()) continue;
    // Moving the value out avoids a deep copy; root is local and discarded afterwards.
    data.insert_or_assign(key->get<std::string>(), std::move(*value));
  }
  return data;
}

}  // namespace Tavrin::RemoteConfig
