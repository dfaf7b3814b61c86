// RemoteConfig: the backend SDK's store of remote configuration values. A fetch asks the backend,
// replaces the map, saves the answer's text to the cache file and tells listeners on the main
// thread; a failed fetch falls back to the cache file. Lookups (IRemoteConfigValues) read
// whichever map is current and never fail.
//
// Contract of SendRequestRemoteConfigAsync(customParameters, cancellationTokenSource):
// - Success: the answer parsed, the map replaced, the cache file replaced atomically with the
//   exact text received, RemoteConfigChanged(Remote) raised on the main thread and awaited.
// - Failure of any of these (network, cancellation, unparsable answer, cache file that cannot
//   be created): "[QUOR] Error request config: <message>" is logged, the cache file is read
//   (below), and the operation fails with the fetch's error.
// - Reading the cache file: a missing or unopenable file fails the operation with that error
//   (it replaces the fetch's error) and leaves the map as it was. A damaged file is logged as
//   "[QUOR] Config values cannot be loaded: <message>" and changes nothing. Otherwise the map
//   is replaced and RemoteConfigChanged(Default) is raised on the main thread and awaited.
// - The map is replaced whole, never merged; a key absent from the newest configuration is gone.
// - The caller serialises fetches; lookups may run on any thread meanwhile.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "backend/config/remote_config_parser.h"
#include "backend/config/remote_config_values.h"
#include "backend/config/source_config.h"
#include "backend/core/async.h"
#include "backend/core/cancellation.h"
#include "backend/core/torvel_main_thread_dispatcher.h"
#include "backend/networking/network_request.h"
#include "common/event.h"

namespace Tavrin::RemoteConfig {

class IRemoteConfig {
 public:
  virtual ~IRemoteConfig() = default;
  virtual std::uint64_t SchemaVersion() const = 0;
  virtual void SetSchemaVersion(std::uint64_t schemaVersion) = 0;
  virtual std::string RemoteConfigPath() const = 0;
  virtual void SetRemoteConfigPath(std::string path) = 0;
  virtual Common::Event<SourceConfig>& RemoteConfigChanged() = 0;
  virtual Core::Task<void> SendRequestRemoteConfigAsync(
      std::optional<Networking::ParameterMap> customParameters = std::nullopt,
      std::shared_ptr<Core::CancellationSource> cancellationTokenSource = nullptr) = 0;
};

// What the store talks to; unset members use the backend facade and the core's dispatcher.
struct RemoteConfigServices {
  using RequestPtr = std::shared_ptr<Networking::INetworkRequest>;
  // Sends the request and returns the reply's text, or fails (the facade's text Request).
  std::function<Core::Task<std::string>(RequestPtr, Core::CancellationToken)> request;
  // The server the request goes to; unset: the facade's current server.
  std::optional<std::string> serverUri;
  // Where RemoteConfigChanged is raised; null: TorvelMainThreadDispatcher::Instance().
  Core::TorvelMainThreadDispatcher* dispatcher = nullptr;
};

class RemoteConfig final : public IRemoteConfig, public IRemoteConfigValues {
 public:
  RemoteConfig(std::uint64_t schemaVersion, std::string remoteConfigPath, RemoteConfigServices services = {});

  std::uint64_t SchemaVersion() const override { return _schemaVersion.load(); }
  void SetSchemaVersion(std::uint64_t schemaVersion) override { _schemaVersion.store(schemaVersion); }
  std::string RemoteConfigPath() const override;
  void SetRemoteConfigPath(std::string path) override;
  Common::Event<SourceConfig>& RemoteConfigChanged() override { return _remoteConfigChanged; }

  Core::Task<void> SendRequestRemoteConfigAsync(
      std::optional<Networking::ParameterMap> customParameters = std::nullopt,
      std::shared_ptr<Core::CancellationSource> cancellationTokenSource = nullptr) override;

  using IRemoteConfigValues::GetValue;
  std::optional<ConfigValue> GetRawValue(std::string_view key) const override;
  bool GetValue(std::string_view key, bool defaultValue) const override;
  std::int64_t GetValue(std::string_view key, std::int64_t defaultValue) const override;
  std::string GetValue(std::string_view key, const std::string& defaultValue) const override;
  ConfigList GetValue(std::string_view key, const ConfigList& defaultValue) const override;
  ConfigDictionary GetValue(std::string_view key, const ConfigDictionary& defaultValue) const override;
  int GetIntValue(std::string_view key, int defaultValue) const override;
  float GetFloatValue(std::string_view key, float defaultValue) const override;
  double GetDoubleValue(std::string_view key, double defaultValue) const override;

  // The map now in memory (empty before the first replacement).
  std::shared_ptr<const ConfigData> Snapshot() const { return _configData.load(); }

 private:
  Core::Task<void> FetchAndStore(std::optional<Networking::ParameterMap> customParameters,
                                 Core::CancellationToken token, std::string path, bool* isRemote);
  Core::Task<void> ReadTextAsync(std::string path);
  Core::Task<void> WriteTextAsync(std::string path, std::string json);
  Core::Task<void> RaiseChanged(SourceConfig source);
  void Replace(ConfigData data);

  std::atomic<std::uint64_t> _schemaVersion;
  mutable std::mutex _pathLock;
  std::string _remoteConfigPath;
  RemoteConfigServices _services;
  std::atomic<std::shared_ptr<const ConfigData>> _configData;
  Common::Event<SourceConfig> _remoteConfigChanged;
};

}  // namespace Tavrin::RemoteConfig
