// The remote configuration as the backend answers it and as its cache file keeps it: a JSON
// array of key and value objects. Anything else is RemoteConfigParseError, never a crash.
#include "backend/config/remote_config_parser.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Fuzz::QuietLog();
  try {
    const auto values = Tavrin::RemoteConfig::ParseRemoteConfig(Fuzz::Text(data, size));
    for (const auto& [key, value] : values) {
      if (value.is_null()) Fuzz::Fault("a null value was kept");
      (void)value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
  } catch (const Tavrin::RemoteConfig::RemoteConfigParseError&) {
  }
  return 0;
}
