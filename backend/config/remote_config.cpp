/*
 * Fetches the configuration, keeps it in memory as an immutable map and answers typed lookups from
 * it. SendRequestRemoteConfigAsync drives the work: FetchAndStore parses the reply, swaps the map,
 * writes the cache and raises the event, and ReadTextAsync takes over when that does not get as
 * far as the write. The map is shared between fetches and lookups through one atomic pointer, so a
 * lookup sees either the old map or the new one. Typed lookups go through GetRawValue and fall
 * back to the caller's default when the stored kind does not fit.
 */
#include "backend/config/remote_config.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "backend/config/remote_config_request.h"
#include "backend/core/atomic_text_file.h"
#include "backend/networking/network_errors.h"
#include "backend/networking/quor_networking.h"
#include "engine/core/log.h"

namespace Tavrin::RemoteConfig {
using Core::FileCreateError;
using Core::ReadTextFile;
using Core::WriteTextFileAtomically;
namespace {

std::optional<std::int64_t> AsLong(const ConfigValue& value) {
  // The unsigned kind has to be tested first, because is_number_integer is true for it as well and
  // a value above the signed maximum would then be read as a negative number.
  if (value.is_number_unsigned()) {
    auto number = value.get<std::uint64_t>();
    if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return static_cast<std::int64_t>(number);
  }
  if (value.is_number_integer()) return value.get<std::int64_t>();
  return std::nullopt;
}

// Remote values are written by the backend, not typed on the device, so text is read with a dot
// whatever the device's culture: "0.5" must mean one half on every phone.
std::optional<double> ParseNumber(std::string_view text) {
  auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  // std::from_chars rejects a leading plus, so "+0.5" is read as "0.5".
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double number = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // The whole text must be consumed: "1.5" is accepted, while "1.5x", empty text and an
  // out-of-range "1e999" give nothing.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return number;
}

std::optional<double> AsDouble(const ConfigValue& value) {
  if (value.is_number()) return value.get<double>();
  if (value.is_boolean()) return value.get<bool>() ? 1.0 : 0.0;
  if (value.is_string()) return ParseNumber(value.get_ref<const std::string&>());
  return std::nullopt;
}

std::optional<std::string> DefaultServerUri() { return Networking::QuorNetworking::Shared().CurrentServer().Uri(); }

Core::Task<std::string> FacadeRequest(RemoteConfigServices::RequestPtr request, Core::CancellationToken token) {
  co_return co_await Networking::QuorNetworking::Shared().Request(std::move(request),
                                                                  Networking::QuorNetworking::Options::None, token);
}

}  // namespace

// The store starts with an empty map rather than a null pointer, so lookups made before the first
// fetch find no key and need no null check.
RemoteConfig::RemoteConfig(std::uint64_t schemaVersion, std::string remoteConfigPath, RemoteConfigServices services)
    : _schemaVersion(schemaVersion),
      _remoteConfigPath(std::move(remoteConfigPath)),
      _services(std::move(services)),
      _configData(std::make_shared<const ConfigData>()) {}

// Returns a copy made under the lock, so a concurrent SetRemoteConfigPath cannot change the text
// while the caller uses it.
std::string RemoteConfig::RemoteConfigPath() const {
  std::lock_guard lock(_pathLock);
  return _remoteConfigPath;
}

void RemoteConfig::SetRemoteConfigPath(std::string path) {
  std::lock_guard lock(_pathLock);
  _remoteConfigPath = std::move(path);
}

Core::Task<void> RemoteConfig::SendRequestRemoteConfigAsync(
    std::optional<Networking::ParameterMap> customParameters,
    std::shared_ptr<Core::CancellationSource> cancellationTokenSource) {
  bool isRemote = false;
  // The path is read once, so the cache write and the fallback read use the same file even if
  // SetRemoteConfigPath is called during the fetch.
  std::string path = RemoteConfigPath();
  Core::CancellationToken token =
      cancellationTokenSource ? cancellationTokenSource->Token() : Core::CancellationToken{};
  // C++ forbids co_await inside a catch handler, so the error is kept here, the cache is read
  // after the try block, and the error is rethrown last.
  std::exception_ptr failure;
  try {
    co_await FetchAndStore(std::move(customParameters), token, path, &isRemote);
  } catch (const std::exception& e) {
    // A device without a connection is expected to fail: told, not shouted.
    const auto* http = dynamic_cast<const Networking::HttpRequestError*>(&e);
    if (http && http->ConnectionLevel()) {
      Engine::Log::Info("[QUOR] Error request config: {}", e.what());
    } else {
      Engine::Log::Error("[QUOR] Error request config: {}", e.what());
    }
    failure = std::current_exception();
  } catch (...) {
    Engine::Log::Error("[QUOR] Error request config: unknown error");
    failure = std::current_exception();
  }
  // FetchAndStore sets the flag after the cache write and before the event, so an error out of
  // raising the event does not bring the cached values back over the fetched ones.
  if (!isRemote) co_await ReadTextAsync(path);
  if (failure) std::rethrow_exception(failure);
}

Core::Task<void> RemoteConfig::FetchAndStore(std::optional<Networking::ParameterMap> customParameters,
                                             Core::CancellationToken token, std::string path, bool* isRemote) {
  // The pointer refers to this coroutine's own parameter, which lives in its frame, and GetConfig
  // uses it before returning.
  auto request = RemoteConfigRequest::GetConfig(customParameters ? &*customParameters : nullptr,
                                                _services.serverUri ? _services.serverUri : DefaultServerUri());
  // g++ 12 miscompiles co_await inside a conditional expression; one await per statement.
  std::string text;
  if (_services.request) {
    text = co_await _services.request(request, token);
  } else {
    text = co_await FacadeRequest(request, token);
  }
  // Parsing comes first and throws on a bad reply, so neither the map nor the cache file is
  // touched by text that could not be read back later.
  Replace(ParseRemoteConfig(text));
  co_await WriteTextAsync(std::move(path), std::move(text));
  *isRemote = true;
  co_await RaiseChanged(SourceConfig::Remote);
}

Core::Task<void> RemoteConfig::ReadTextAsync(std::string path) {
  // A file that cannot be opened fails the read; damage inside an opened file is only logged.
  auto read = [path]() -> std::optional<ConfigData> {
    std::string text = ReadTextFile(path);
    try {
      return ParseRemoteConfig(text);
    } catch (const std::exception& e) {
      Engine::Log::Error("[QUOR] Config values cannot be loaded: {}", e.what());
      return std::nullopt;
    }
  };
  std::optional<ConfigData> data = co_await Core::Async::RunBlocking(std::move(read));
  // An empty result means the damage was already logged; returning here keeps the current map and
  // raises no event.
  if (!data) co_return;
  Replace(std::move(*data));
  co_await RaiseChanged(SourceConfig::Default);
}

Core::Task<void> RemoteConfig::WriteTextAsync(std::string path, std::string json) {
  // Replaced atomically: a crash mid-write leaves the previous cache, never a truncated one.
  auto write = [path = std::move(path), json = std::move(json)]() -> bool {
    try {
      WriteTextFileAtomically(path, json);
    } catch (const FileCreateError&) {
      // Failure to create the file is passed on and fails the fetch. Other write errors are only
      // logged, so the fetch continues and listeners are still told of the remote values.
      throw;
    } catch (const std::exception& e) {
      Engine::Log::Error("[RemoteConfig] Remote config values cannot be written: {}", e.what());
    }
    return true;
  };
  co_await Core::Async::RunBlocking(std::move(write));
}

Core::Task<void> RemoteConfig::RaiseChanged(SourceConfig source) {
  Core::TorvelMainThreadDispatcher& dispatcher =
      _services.dispatcher ? *_services.dispatcher : Core::TorvelMainThreadDispatcher::Instance();
  // The action reaches the event through this, so the RemoteConfig must stay alive until the
  // dispatcher has run it. Awaiting the enqueue holds back the end of the fetch until then.
  Core::TorvelMainThreadDispatcher::Action raise = [this, source] { _remoteConfigChanged.Raise(source); };
  co_await dispatcher.EnqueueAsync(std::move(raise));
}

// The new map is complete before it is published and is never modified afterwards, which is why
// readers need no lock.
void RemoteConfig::Replace(ConfigData data) { _configData.store(std::make_shared<const ConfigData>(std::move(data))); }

std::optional<ConfigValue> RemoteConfig::GetRawValue(std::string_view key) const {
  // The local pointer keeps this map alive while the value is copied out, even if Replace swaps in
  // another one meanwhile.
  auto data = _configData.load();
  auto found = data->find(std::string(key));
  if (found == data->end()) return std::nullopt;
  return found->second;
}

bool RemoteConfig::GetValue(std::string_view key, bool defaultValue) const {
  auto value = GetRawValue(key);
  return value && value->is_boolean() ? value->get<bool>() : defaultValue;
}

// Only integer kinds count: a stored 5 gives 5, but 5.0 is a double and "5" is text, so both give
// the default.
std::int64_t RemoteConfig::GetValue(std::string_view key, std::int64_t defaultValue) const {
  auto value = GetRawValue(key);
  auto number = value ? AsLong(*value) : std::nullopt;
  return number.value_or(defaultValue);
}

std::string RemoteConfig::GetValue(std::string_view key, const std::string& defaultValue) const {
  auto value = GetRawValue(key);
  return value && value->is_string() ? value->get<std::string>() : defaultValue;
}

ConfigList RemoteConfig::GetValue(std::string_view key, const ConfigList& defaultValue) const {
  auto value = GetRawValue(key);
  return value && value->is_array() ? value->get_ref<const ConfigList&>() : defaultValue;
}

ConfigDictionary RemoteConfig::GetValue(std::string_view key, const ConfigDictionary& defaultValue) const {
  auto value = GetRawValue(key);
  return value && value->is_object() ? value->get_ref<const ConfigDictionary&>() : defaultValue;
}

int RemoteConfig::GetIntValue(std::string_view key, int defaultValue) const {
  auto value = GetRawValue(key);
  auto number = value ? AsLong(*value) : std::nullopt;
  if (!number) return defaultValue;
  // A stored 3000000000 gives 2147483647. An integer too large for 64 bits is already refused by
  // AsLong and gives the default instead of being clamped.
  if (*number > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (*number < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(*number);
}

float RemoteConfig::GetFloatValue(std::string_view key, float defaultValue) const {
  auto value = GetRawValue(key);
  auto number = value ? AsDouble(*value) : std::nullopt;
  // A stored 1e39 exceeds float's largest value, about 3.4e38, and becomes infinity; infinities
  // and NaN skip the range check and convert directly.
  if (!number) return defaultValue;
  // Out of float's range a narrowing cast is undefined; the nearest float is the infinity.
  if (std::isfinite(*number) && std::fabs(*number) > std::numeric_limits<float>::max()) {
    return *number > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
  }
  return static_cast<float>(*number);
}

// A stored 3, true or " 0.5 " gives 3.0, 1.0 or 0.5; text such as "abc" gives the default.
double RemoteConfig::GetDoubleValue(std::string_view key, double defaultValue) const {
  auto value = GetRawValue(key);
  auto number = value ? AsDouble(*value) : std::nullopt;
  return number.value_or(defaultValue);
}

}  // namespace Tavrin::RemoteConfig
