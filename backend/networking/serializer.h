// Serializers turn a request's parameters into an HTTP body, deserializers turn reply text into
// values. A deserializer parses to a JSON value; DeserializeAs<T> then converts it, so a reply
// of another kind than the one asked for fails with DeserializationError.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "backend/networking/network_errors.h"
#include "backend/networking/parameter.h"

namespace Tavrin::Networking {

struct HttpContent {
  std::string bytes;
  std::string mediaType;
};

class ISerializer {
 public:
  virtual ~ISerializer() = default;
  // `parameters` may be absent (null).
  virtual HttpContent Serialize(const ParameterMap* parameters) = 0;
};

class IDeserializer {
 public:
  virtual ~IDeserializer() = default;
  virtual Value Deserialize(std::string_view text) = 0;
};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// JSON null is an absent value: std::optional<U> gives nullopt, Value gives null, any other T
// fails. Any other kind converts when it is a T.
template <class T>
T ConvertValue(const Value& value) {
  if constexpr (std::is_same_v<T, Value>) {
    return value;
  } else if constexpr (IsOptional<T>::value) {
    if (value.is_null()) return std::nullopt;
    return ConvertValue<typename T::value_type>(value);
  } else if constexpr (std::is_same_v<T, ParameterMap>) {
    if (!value.is_object()) throw DeserializationError("The reply is not a JSON object");
    return value.template get_ref<const ParameterMap&>();
  } else {
    if (value.is_null()) throw DeserializationError("The reply is null");
    try {
      return value.template get<T>();
    } catch (const nlohmann::json::exception& e) {
      throw DeserializationError(std::string("The reply is not of the requested type: ") + e.what());
    }
  }
}

template <class T>
T DeserializeAs(IDeserializer& deserializer, std::string_view text) {
  return ConvertValue<T>(deserializer.Deserialize(text));
}

}  // namespace Tavrin::Networking
