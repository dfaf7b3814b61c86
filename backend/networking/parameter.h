// Parameter values of requests. A value may be of any JSON kind (text, number, boolean, list,
// map) or absent (JSON null); maps keep insertion order, and setting a present name replaces its
// value in place. Parameter is one name-value pair, written "{name}={value}".
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <vector>

namespace Tavrin::Networking {

using Value = nlohmann::ordered_json;
using ParameterMap = Value::object_t;
// Keys in order, each with all its values.
using NameValueCollection = std::vector<std::pair<std::string, std::vector<std::string>>>;

// The default text form of a value: text as is, booleans "True"/"False", numbers in decimal,
// absent as empty text, lists and maps as compact JSON.
std::string ValueText(const Value& value);

struct Parameter {
  std::string Name;
  Networking::Value Value;

  std::string ToString() const { return Name + "=" + ValueText(Value); }
};

}  // namespace Tavrin::Networking
