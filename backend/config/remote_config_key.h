// Typed keys of the remote configuration: value types carrying only the key's text. The key's
// type picks the lookup and its default (IRemoteConfigValues); the game's keys are declared
// with the game-side binding.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "backend/networking/parameter.h"

namespace Tavrin::RemoteConfig {

template <class T>
class IRemoteConfigKeyed {
 public:
  virtual ~IRemoteConfigKeyed() = default;
  virtual const std::string& RawValue() const = 0;
};

template <class T>
class RemoteConfigKeyOf : public IRemoteConfigKeyed<T> {
 public:
  using ValueType = T;
  explicit RemoteConfigKeyOf(std::string rawValue) : _rawValue(std::move(rawValue)) {}
  const std::string& RawValue() const override { return _rawValue; }

 private:
  std::string _rawValue;
};

using ConfigList = Networking::Value::array_t;
using ConfigDictionary = Networking::Value::object_t;

struct RemoteConfigKeyBool final : RemoteConfigKeyOf<bool> {
  using RemoteConfigKeyOf::RemoteConfigKeyOf;
};
struct RemoteConfigKeyInt final : RemoteConfigKeyOf<int> {
  using RemoteConfigKeyOf::RemoteConfigKeyOf;
};
struct RemoteConfigKeyLong final : RemoteConfigKeyOf<std::int64_t> {
  using RemoteConfigKeyOf::RemoteConfigKeyOf;
};
struct RemoteConfigKeyFloat final : RemoteConfigKeyOf<float> {
  using RemoteConfigKeyOf::RemoteConfigKeyOf;
};
struct RemoteConfigKeyDouble final : RemoteConfigKeyOf<double> {
  using RemoteConfigKeyOf::RemoteConfigKeyOf;
};
struct RemoteConfigKeyString final : RemoteConfigKeyOf<std::string> {
  using RemoteConfigKeyOf::RemoteConfigKeyOf;
};
struct RemoteConfigKeyList final : RemoteConfigKeyOf<ConfigList> {
  using RemoteConfigKeyOf::RemoteConfigKeyOf;
};
struct RemoteConfigKeyDictionary final : RemoteConfigKeyOf<ConfigDictionary> {
  using RemoteConfigKeyOf::RemoteConfigKeyOf;
};

// A value of any structured type, read through the JSON reader (nlohmann's from_json for T).
template <class T>
struct RemoteConfigKey final : RemoteConfigKeyOf<T> {
  using RemoteConfigKeyOf<T>::RemoteConfigKeyOf;
};

}  // namespace Tavrin::RemoteConfig
