// QuorManager: the game's owner of the backend SDK at run time. Initialize prepares the
// configuration files (the shipped Config/DefaultConfig.json copied to the cache
// Config/RemoteConfig.json on first start), configures the backend core against the server,
// creates the remote configuration store and fetches. Whenever the store's values change (on
// the main thread) it writes every key of RemoteConfigKeys into Config and KittyConfig, sets
// Config::IsQUORConfigFetched, calls Config::ForceUpdate() and raises OnConfigUpdate.
//
// Fetching: one fetch at a time (a trigger meanwhile is dropped), 5 s time-out; after a failure
// at most five repeats at once, with time-outs of 5, 10, 15, 20 and 25 s, and only while the
// device is online. A resume (not the first pause call) and regained reachability start a fresh
// series with the failure count reset; lost reachability cancels the fetch in flight.
// Nothing here throws to its callers; errors are reported (crash-report hook) and logged.
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "backend/config/remote_config.h"
#include "backend/core/async.h"
#include "backend/core/quor_core_options.h"
#include "common/event.h"
#include "engine/device/reachability.h"
#include "engine/scene/component.h"
#include "flow/config_binding.h"

namespace Lumivar {

struct AttributionRecord {
  std::optional<std::string> adgroup, campaign, network, creative;
};

struct QuorManagerSetup {
  std::filesystem::path dataPath;
  std::filesystem::path assetsPath;
  std::filesystem::path persistentDataPath;
  // Another server than the build's production one (development, tests): an http(s) base address.
  std::optional<std::string> server;
  // The device's connectivity; null: always online.
  const Engine::IReachability* reachability = nullptr;
  // The attribution SDK's current record; unset: none.
  std::function<std::optional<AttributionRecord>()> attribution;
  // The crash reporting SDK; unset: logged only.
  std::function<void(const std::string&)> reportError;
  // How the core is configured; unset: QuorCore::Shared().Configure.
  std::function<Tavrin::Core::Task<void>(Tavrin::Core::QuorCoreOptions)> configure;
};

class QuorManager final : public Engine::Component, public IConfigBinding {
 public:
  static constexpr const char* DEFAULT_CONFIG_NAME = "DefaultConfig.json";

  explicit QuorManager(QuorManagerSetup setup);
  ~QuorManager() override;

  // IConfigBinding
  Common::Event<>& OnConfigUpdate() override { return onConfigUpdate; }
  Engine::Routine Initialize() override;

  void OnApplicationPause(bool paused) override;
  void OnDestroyed() override;
  std::string TypeName() const override { return "QuorManager"; }

  // What the game shows of it (`dump config`); main thread.
  bool IsInitialized() const;
  // Initialize's backend work has ended (the first fetch series included), successfully or not.
  bool IsInitializeDone() const { return initializeDone->load(); }
  std::optional<Tavrin::RemoteConfig::SourceConfig> LastSource() const { return lastSource; }
  int ApplicationsCount() const { return applications; }
  // The time-out of every fetch attempt so far, in milliseconds, in order.
  std::vector<int> AttemptTimeouts() const;
  bool IsFetching() const;
  const std::filesystem::path& RemoteConfigPath() const { return remoteConfigPath; }
  Tavrin::Networking::QuorServer Server() const { return server; }

  // A fresh trigger (resume, reconnection): the failure count reset, a fetch with 5 s.
  void SendRequestRemoteConfig();

  struct FetchState;

 private:
  // Initialize's work on the main thread; the task is the backend's part, for the pool.
  Tavrin::Core::Task<void> StartBackend();
  void OnRemoteConfigChanged(Tavrin::RemoteConfig::SourceConfig source);
  void OnInternetConnectionChanged(Engine::NetworkReachability reachability);
  void Report(const std::string& message);

  QuorManagerSetup setup;
  std::vector<std::string> defaultConfigJson{DEFAULT_CONFIG_NAME};
  std::filesystem::path remoteConfigPath;
  Tavrin::Networking::QuorServer server;
  std::shared_ptr<FetchState> state;
  std::shared_ptr<std::atomic<bool>> initializeDone = std::make_shared<std::atomic<bool>>(false);
  bool isOnStartPauseCalled = false;
  std::optional<Tavrin::RemoteConfig::SourceConfig> lastSource;
  int applications = 0;
  Common::Event<> onConfigUpdate;
  Common::Subscription changeSubscription;
  Common::Subscription connectionSubscription;
};

}  // namespace Lumivar
