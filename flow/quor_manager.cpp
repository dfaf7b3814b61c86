/*
 * Keeps the game's remote configuration current from start-up until the component ends. Initialize
 * makes the store, the subscriptions and the options, then the pool copies the default files,
 * configures the core and runs the first series of fetches; later triggers spawn further series.
 * Each series goes through FetchSeries, where a flag in FetchState lets one attempt run at a time.
 * FetchState is held by shared_ptr, so a series that outlives the manager still has its state. New
 * values come back through the store's change event and end in OnRemoteConfigChanged.
 */
#include "flow/quor_manager.h"

#include <fmt/format.h>
#include <atomic>

#include "backend/core/atomic_text_file.h"
#include "backend/core/pool_work.h"
#include "backend/core/quor_core.h"
#include "backend/networking/network_response.h"
#include "engine/core/log.h"
#include "engine/scene/node.h"
#include "flow/config/config.h"
#include "flow/devlog/dev_log.h"
#include "flow/remote_config_keys.h"

namespace Lumivar {

using Tavrin::Core::CancellationSource;
using Tavrin::Core::QuorCore;
using Tavrin::Core::Task;
using Tavrin::RemoteConfig::RemoteConfig;
using Tavrin::RemoteConfig::SourceConfig;

// Shared with the fetches on the worker pool, which may outlive the component.
struct QuorManager::FetchState {
  // Guards the plain flags, the failure count, the token and the attempts. The store and the two
  // hooks are set before any fetch starts and then only read, so they are used without it.
  mutable std::mutex lock;
  bool isInitialized = false;
  bool isSendRequestRemoteConfig = false;
  // Fetches handed to the pool and not yet ended: counted on the calling thread, so a fetch is
  // known to be under way before the pool has started it.
  std::atomic<int> fetchesUnderWay{0};
  bool destroyed = false;
  int sendRequestFailsCount = 0;
  // The running attempt's source, through which the main thread can cancel it; empty between
  // attempts.
  std::shared_ptr<CancellationSource> cancellationRemoteConfigToken;
  std::vector<int> attempts;
  std::shared_ptr<RemoteConfig> remoteConfig;
  std::atomic<bool> online{true};
  std::function<std::optional<AttributionRecord>()> attribution;
  std::function<void(const std::string&)> reportError;

  // A failed fetch is retried and already logged by the store: only noted here. Other errors
  // (the default file, configuring the core) are errors.
  void Report(const std::string& message, bool isFetch = false) const {
    if (isFetch) {
      DevLog::Log(DebugLogType::Config, message);
    } else {
      DevLog::LogError(DebugLogType::Config, message);
      Engine::Log::Error("[QUOR] {}", message);
    }
    // The hook hears of failed fetches as well, and may be called from a pool thread.
    if (reportError) reportError(message);
  }
};

namespace {

using Tavrin::Networking::ErrorMessage;

// Asked anew for each attempt, so a repeat can send a record that arrived after the first try. No
// hook or no record gives nullopt; a record with no fields set gives an empty map.
std::optional<Tavrin::Networking::ParameterMap> CustomParameters(const QuorManager::FetchState& state) {
  if (!state.attribution) return std::nullopt;
  std::optional<AttributionRecord> record = state.attribution();
  if (!record) return std::nullopt;
  Tavrin::Networking::ParameterMap parameters;
  auto add = [&parameters](const char* name, const std::optional<std::string>& value) {
    if (value) parameters[name] = *value;
  };
  add("adgroup", record->adgroup);
  add("campaign", record->campaign);
  add("network", record->network);
  add("creative", record->creative);
  return parameters;
}

// One fetch and, after a failure, its repeats (at once, with growing time-outs, while online).
Task<void> FetchSeries(std::shared_ptr<QuorManager::FetchState> state, int timeoutMs) {
  for (;;) {
    std::shared_ptr<CancellationSource> source;
    {
      std::lock_guard guard(state->lock);
      // Check and claim happen under one lock, so of two series arriving together one goes on and
      // the other ends here. A trigger before initialisation ends here too.
      if (!state->isInitialized || state->isSendRequestRemoteConfig || state->destroyed) co_return;
      state->isSendRequestRemoteConfig = true;
      source = std::make_shared<CancellationSource>();
      source->CancelAfter(std::chrono::milliseconds(timeoutMs));
      // Published before the request starts, so that lost reachability can cancel it from the
      // first moment.
      state->cancellationRemoteConfigToken = source;
      state->attempts.push_back(timeoutMs);
    }
    DevLog::Logf(DebugLogType::Config, "Fetching the remote configuration (time-out {} ms)", timeoutMs);
    std::optional<Tavrin::Networking::ParameterMap> parameters = CustomParameters(*state);
    std::exception_ptr failure;
    try {
      co_await state->remoteConfig->SendRequestRemoteConfigAsync(std::move(parameters), source);
    } catch (...) {
      // Kept for later, because the failure is counted under the lock but reported outside it.
      failure = std::current_exception();
    }
    bool repeat = false;
    int fails = 0;
    {
      std::lock_guard guard(state->lock);
      if (failure) {
        fails = ++state->sendRequestFailsCount;
        // With a repeat count of 5, failures 1 to 5 allow another attempt and the sixth ends the
        // series.
        repeat = fails < Config::QUOR_REQUEST_CONFIG_FAILED_REPEAT_COUNT + 1 && !state->destroyed;
      }
      if (state->cancellationRemoteConfigToken == source) state->cancellationRemoteConfigToken.reset();
      // Released between attempts as well: a new trigger may claim the slot first, and this series
      // then ends at the check at the top of the loop.
      state->isSendRequestRemoteConfig = false;
    }
    // Reported after the lock is released: the mutex is not recursive, so a hook that asked
    // IsFetching would otherwise block itself.
    if (failure)
      state->Report("Request remote config failed (" + std::to_string(fails) + "): " + ErrorMessage(failure), true);
    if (!repeat || !state->online.load()) co_return;
    // Grows with the failure count: with a 5000 ms base, the first repeat gets 5000 ms again and
    // the third 15000 ms.
    timeoutMs = fails * Config::QUOR_REQUEST_CONFIG_TIMEOUT;
  }
}

Task<void> Fetch(std::shared_ptr<QuorManager::FetchState> state, int timeoutMs) {
  co_await FetchSeries(state, timeoutMs);
  // Matches the increment in SendRequestRemoteConfig.
  state->fetchesUnderWay.fetch_sub(1);
}

// The shipped defaults become the cache on first start; an existing cache is never replaced.
struct CopyDefaults {
  std::filesystem::path assetsPath, persistentDataPath;
  std::vector<std::string> names;
  std::shared_ptr<QuorManager::FetchState> state;

  bool operator()() const {
    try {
      std::filesystem::path folder = persistentDataPath / Config::QUOR_ROOT_CONFIG_FOLDER;
      std::filesystem::create_directories(folder);
      for (const std::string& name : names) {
        std::string targetName = name;
        // DefaultConfig.json becomes RemoteConfig.json, the very name StartBackend gives to the
        // store. A name without "Default" is kept as it is.
        if (auto at = targetName.find("Default"); at != std::string::npos) targetName.replace(at, 7, "Remote");
        std::filesystem::path target = folder / targetName;
        if (std::filesystem::exists(target)) continue;
        std::string bytes = Tavrin::Core::ReadTextFile(assetsPath / Config::QUOR_ROOT_CONFIG_FOLDER / name);
        Tavrin::Core::WriteTextFileAtomically(target, bytes);
        DevLog::Logf(DebugLogType::Config, "Default configuration copied to {}", target.string());
      }
    } catch (const std::exception& e) {
      // A failure ends the copying of the remaining names but not the initialisation, which goes
      // on to configure the core.
      state->Report(std::string("Error initialize default config: ") + e.what());
    }
    return true;
  }
};

// The parameters are taken by value so that they live in the coroutine's frame; the manager may be
// gone before the work ends.
Task<void> InitializeBackend(std::shared_ptr<QuorManager::FetchState> state, CopyDefaults defaults,
                             Tavrin::Core::QuorCoreOptions options,
                             std::function<Task<void>(Tavrin::Core::QuorCoreOptions)> configure,
                             std::shared_ptr<std::atomic<bool>> done) {
  try {
    co_await Tavrin::Core::Async::RunBlocking(std::move(defaults));
    co_await configure(std::move(options));
    {
      std::lock_guard guard(state->lock);
      // Must come before the first series, which would otherwise return at once. If configuring
      // throws, the flag stays false and later triggers fetch nothing.
      state->isInitialized = true;
    }
    co_await FetchSeries(state, Config::QUOR_REQUEST_CONFIG_TIMEOUT);
  } catch (...) {
    state->Report("Backend initialisation failed: " + ErrorMessage(std::current_exception()));
  }
  // Reached after a failure too, so whoever waits for the end is not left waiting.
  done->store(true);
}

Task<void> ConfigureSharedCore(Tavrin::Core::QuorCoreOptions options) {
  co_await QuorCore::Shared().Configure(std::move(options));
}

}  // namespace

QuorManager::QuorManager(QuorManagerSetup givenSetup)
    : setup(std::move(givenSetup)), state(std::make_shared<FetchState>()) {
  state->attribution = setup.attribution;
  state->reportError = setup.reportError;
  if (!setup.configure) setup.configure = ConfigureSharedCore;
}

QuorManager::~QuorManager() { OnDestroyed(); }

// The routine only waits for the backend's work on the pool; it resumes on the main thread.
Engine::Routine QuorManager::Initialize() {
  Tavrin::Core::PoolWork<void> backend{StartBackend()};
  co_await backend;
}

Task<void> QuorManager::StartBackend() {
  remoteConfigPath = setup.persistentDataPath / Config::QUOR_ROOT_CONFIG_FOLDER / "RemoteConfig.json";
  server = setup.server ? Tavrin::Networking::QuorServer(*setup.server) : Tavrin::Networking::QuorServer::Production();
  // Without a reachability source the device counts as online.
  state->online = !setup.reachability || setup.reachability->Current() != Engine::NetworkReachability::NotReachable;

  QuorCore& core = QuorCore::Shared();
  core.AttachTo(GetScene());
  state->remoteConfig = std::make_shared<RemoteConfig>(0, remoteConfigPath.string());
  // Both handlers capture this, which is why OnDestroyed has to drop the subscriptions.
  changeSubscription =
      state->remoteConfig->RemoteConfigChanged().Attach([this](SourceConfig source) { OnRemoteConfigChanged(source); });
  connectionSubscription = core.OnInternetConnectionChanged.Attach(
      [this](Engine::NetworkReachability reachability) { OnInternetConnectionChanged(reachability); });

  Tavrin::Core::QuorCoreOptions options;
  options.Environment = Tavrin::Core::QuorCoreEnvironment::Production;
  options.AuthorizationToken = Config::QUOR_AUTHORIZATION_TOKEN;
  options.DevicePlatform = Tavrin::Core::QuorDevicePlatform::Automatic;
  options.UseProxyWorkaround = false;
  options.Server = server;
  DevLog::Logf(DebugLogType::QUOR, "Backend server: {}", server.Uri().value_or(""));

  CopyDefaults defaults{setup.assetsPath, setup.persistentDataPath, defaultConfigJson, state};
  return InitializeBackend(state, std::move(defaults), options, setup.configure, initializeDone);
}

void QuorManager::OnRemoteConfigChanged(SourceConfig source) {
  // The values are written before the event is raised, so listeners already read the new ones from
  // Config.
  ApplyRemoteConfig(*state->remoteConfig);
  Config::IsQUORConfigFetched = true;
  lastSource = source;
  ++applications;
  DevLog::Logf(DebugLogType::Config, "Configuration applied from {} (undo_steps {})", ToString(source),
               Config::DEFAULT_UNDO_COUNT);
  Config::ForceUpdate();
  onConfigUpdate.Raise();
}

void QuorManager::OnApplicationPause(bool paused) {
  // The first call is swallowed whatever its argument: of the calls false, true, false, only the
  // last one fetches.
  if (!isOnStartPauseCalled) {
    isOnStartPauseCalled = true;
    return;
  }
  if (!paused && IsInitialized()) SendRequestRemoteConfig();
}

void QuorManager::OnInternetConnectionChanged(Engine::NetworkReachability reachability) {
  if (!IsInitialized()) return;
  bool online = reachability != Engine::NetworkReachability::NotReachable;
  // Stored before the cancel below, so that the cancelled attempt finds the device offline and
  // does not repeat.
  state->online = online;
  if (online) {
    SendRequestRemoteConfig();
    return;
  }
  std::lock_guard guard(state->lock);
  if (state->cancellationRemoteConfigToken) state->cancellationRemoteConfigToken->Cancel();
}

void QuorManager::SendRequestRemoteConfig() {
  {
    std::lock_guard guard(state->lock);
    // Also affects a series already running: the new fetch is dropped, but the running one counts
    // its failures from zero again.
    state->sendRequestFailsCount = 0;
  }
  state->fetchesUnderWay.fetch_add(1);
  Tavrin::Core::Async::Spawn(Fetch(state, Config::QUOR_REQUEST_CONFIG_TIMEOUT), "[QUOR]");
}

void QuorManager::OnDestroyed() {
  {
    std::lock_guard guard(state->lock);
    state->destroyed = true;
    // Only lets go of the source. An attempt under way holds its own reference and is not
    // cancelled; the destroyed flag keeps it from repeating.
    state->cancellationRemoteConfigToken.reset();
  }
  changeSubscription.Reset();
  connectionSubscription.Reset();
}

bool QuorManager::IsInitialized() const {
  std::lock_guard guard(state->lock);
  return state->isInitialized;
}

bool QuorManager::IsFetching() const {
  // The counter covers spawned fetches, even those not yet started. The first series is not
  // counted, so the flag below has to answer for it.
  if (state->fetchesUnderWay.load() > 0) return true;
  std::lock_guard guard(state->lock);
  return state->isSendRequestRemoteConfig;
}

std::vector<int> QuorManager::AttemptTimeouts() const {
  // The list is copied under the lock, because a fetch on the pool may be appending to it.
  std::lock_guard guard(state->lock);
  return state->attempts;
}

}  // namespace Lumivar
