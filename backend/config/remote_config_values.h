// IRemoteConfigValues: typed lookups into the configuration in memory. Lookups never fail: a
// missing key, a value of another form, or a failed conversion gives the default.
//
// Accepted stored forms: bool — a JSON boolean; 64-bit integer — a JSON integer that fits;
// 32-bit integer — the same, clamped to the 32-bit range; string — a JSON string; float and
// double — an integer, a double, a boolean (1 or 0) or text holding a number written with a
// dot; list — a JSON array; dictionary — a JSON object; GetCustomValue<T> — whatever the JSON
// reader reads into T.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "backend/config/remote_config_key.h"
#include "backend/config/remote_config_parser.h"
#include "engine/core/log.h"

namespace Tavrin::RemoteConfig {

class IRemoteConfigValues {
 public:
  virtual ~IRemoteConfigValues() = default;

  // The stored value of a key as the JSON reader gave it.
  virtual std::optional<ConfigValue> GetRawValue(std::string_view key) const = 0;

  virtual bool GetValue(std::string_view key, bool defaultValue) const = 0;
  virtual std::int64_t GetValue(std::string_view key, std::int64_t defaultValue) const = 0;
  virtual std::string GetValue(std::string_view key, const std::string& defaultValue) const = 0;
  virtual ConfigList GetValue(std::string_view key, const ConfigList& defaultValue) const = 0;
  virtual ConfigDictionary GetValue(std::string_view key, const ConfigDictionary& defaultValue) const = 0;
  // Text literals are strings, not booleans.
  std::string GetValue(std::string_view key, const char* defaultValue) const {
    return GetValue(key, std::string(defaultValue));
  }
  virtual int GetIntValue(std::string_view key, int defaultValue) const = 0;
  virtual float GetFloatValue(std::string_view key, float defaultValue) const = 0;
  virtual double GetDoubleValue(std::string_view key, double defaultValue) const = 0;

  template <class T>
  T GetCustomValue(std::string_view key, T defaultValue) const {
    auto stored = GetRawValue(key);
    if (!stored) return defaultValue;
    try {
      // Written back to text and read again, so T sees exactly what a reader of the file would.
      return nlohmann::json::parse(stored->dump()).template get<T>();
    } catch (const std::exception& e) {
      Engine::Log::Error("[RemoteConfig] Error: {}", e.what());
      return defaultValue;
    }
  }

  bool GetValue(const RemoteConfigKeyBool& key) const { return GetValue(key.RawValue(), false); }
  int GetValue(const RemoteConfigKeyInt& key) const { return GetIntValue(key.RawValue(), 0); }
  std::int64_t GetValue(const RemoteConfigKeyLong& key) const { return GetValue(key.RawValue(), std::int64_t{0}); }
  float GetValue(const RemoteConfigKeyFloat& key) const { return GetFloatValue(key.RawValue(), 0.0f); }
  double GetValue(const RemoteConfigKeyDouble& key) const { return GetDoubleValue(key.RawValue(), 0.0); }
  std::string GetValue(const RemoteConfigKeyString& key) const { return GetValue(key.RawValue(), std::string()); }
  ConfigList GetValue(const RemoteConfigKeyList& key) const { return GetValue(key.RawValue(), ConfigList{}); }
  ConfigDictionary GetValue(const RemoteConfigKeyDictionary& key) const {
    return GetValue(key.RawValue(), ConfigDictionary{});
  }
  template <class T>
  T GetValue(const RemoteConfigKey<T>& key) const {
    return GetCustomValue<T>(key.RawValue(), T{});
  }
};

}  // namespace Tavrin::RemoteConfig
