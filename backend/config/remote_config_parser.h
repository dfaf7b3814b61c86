// The text form of a configuration, shared by the backend's answer and the cache file: a JSON
// array of {"key": string, "value": any} objects.
//
// Contract of ParseRemoteConfig:
// - Text that is not JSON, or not a JSON array, throws RemoteConfigParseError; so does an object
//   element lacking "key" or "value".
// - Elements that are not objects, whose "key" is not a string or whose "value" is null are
//   skipped; a later element with the same key replaces an earlier one.
// - Numbers without fraction or exponent are integers, others doubles (the JSON reader's kinds).
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

#include "backend/networking/parameter.h"

namespace Tavrin::RemoteConfig {

using ConfigValue = Networking::Value;
using ConfigData = std::unordered_map<std::string, ConfigValue>;

class RemoteConfigParseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

ConfigData ParseRemoteConfig(std::string_view text);

}  // namespace Tavrin::RemoteConfig
