// SourceConfig: where the remote-configuration values now in memory came from.
#pragma once

#include <cstdint>
#include <string_view>

namespace Tavrin::RemoteConfig {

enum class SourceConfig : std::int32_t {
  Default = 0,  // read from the file on the device after a failed fetch
  Remote = 1,   // the backend's answer just received
};

constexpr std::string_view ToString(SourceConfig source) {
  return source == SourceConfig::Remote ? "Remote" : "Default";
}

}  // namespace Tavrin::RemoteConfig
