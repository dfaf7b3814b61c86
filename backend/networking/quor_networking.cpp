/*
 * Sets up the backend connection once, then passes requests either straight to the session or
 * through a background drainer to the persistent queue. Configure builds the authenticator, client
 * factory, session and queue, publishes the last two under _lock, gathers device information and
 * only then starts them. The send paths gather it again before calling the request's Prepare,
 * which may read it back from the shared facade. _lock guards the session, queue, server and
 * device information; _permanentLock guards the permanent backlog. Neither is held across a
 * co_await.
 */
#include "backend/networking/quor_networking.h"

#include <stdexcept>
#include <vector>

#include "backend/core/quor_core.h"
#include "backend/networking/http_message.h"
#include "backend/networking/json_network_storage.h"
#include "engine/core/log.h"

namespace Tavrin::Networking {
namespace {

// Guards both sharedInstance and the Retired() list.
std::mutex sharedLock;
QuorNetworking* sharedInstance = nullptr;

// Facades replaced by InstallShared stay alive: tasks in flight may still use them.
std::vector<std::unique_ptr<QuorNetworking>>& Retired() {
  // Allocated with new and never deleted, so the facades in it are not destroyed at process exit
  // either.
  static auto* retired = new std::vector<std::unique_ptr<QuorNetworking>>();
  return *retired;
}

}  // namespace

QuorNetworking& QuorNetworking::Shared() {
  std::lock_guard lock(sharedLock);
  if (!sharedInstance) {
    // The list owns the current facade as well as the replaced ones. When the vector grows it
    // moves the unique_ptrs, not the facades, so references handed out earlier stay valid. The
    // constructor runs with sharedLock held and must not call Shared(), as std::mutex is not
    // recursive.
    Retired().push_back(std::make_unique<QuorNetworking>());
    sharedInstance = Retired().back().get();
  }
  return *sharedInstance;
}

void QuorNetworking::InstallShared(std::unique_ptr<QuorNetworking> networking) {
  std::lock_guard lock(sharedLock);
  Retired().push_back(std::move(networking));
  sharedInstance = Retired().back().get();
}

QuorNetworking::QuorNetworking(QuorNetworkingSetup setup) : _setup(std::move(setup)) {
  if (!_setup.timings.timers) _setup.timings.timers = std::make_shared<PoolTimerSource>();
  if (!_setup.mainThread) _setup.mainThread = DispatcherHandoff();
  if (!_setup.storageDirectory) _setup.storageDirectory = [] { return Core::QuorCore::Shared().StorageDirectory(); };
  if (!_setup.userAgentParts) {
    // The source is copied into the lambda, but model() itself runs only when the user agent parts
    // are asked for.
    auto model = _setup.deviceInfo.WithDefaults().deviceModel;
    _setup.userAgentParts = [model] {
      UserAgentParts parts = QuorAuthenticator::DefaultUserAgentParts();
      parts.deviceModel = model();
      return parts;
    };
  }
}

Core::Task<void> QuorNetworking::Configure(Configuration config) {
  if (!config.AuthorizationToken || config.AuthorizationToken->empty()) {
    throw std::invalid_argument("Value cannot be null. (Parameter 'AuthorizationToken')");
  }
  // An early check before anything is built; the one under the lock below decides.
  if (Session()) throw std::logic_error("QuorNetworking is already configured");

  // A server without an address counts as not given.
  QuorServer server = config.Server.Uri() ? config.Server : QuorServer::Production();
  auto authenticator = std::make_shared<QuorAuthenticator>(
      *config.AuthorizationToken, [this] { return DeviceInfo(); }, _setup.userAgentParts, _setup.clock);
  NetworkClientSettings settings = _setup.clientSettings;
  // The flag is read at call time, so the value stored further down still reaches the client
  // settings handed over here.
  settings.useProxyWorkaround = [this] { return UseProxyWorkaround(); };
  auto factory = std::make_shared<NetworkClientFactory>(authenticator, settings);
  std::shared_ptr<INetworkStorage> storage = config.NetworkStorage;
  if (!storage) {
    auto directory = _setup.storageDirectory();
    if (!directory) throw std::runtime_error("The backend has no storage directory for its request queue");
    storage = std::make_shared<JsonNetworkStorage>(*directory / JsonNetworkStorage::FILE_NAME);
  }
  auto session = std::make_shared<NetworkSession>(factory, _setup.timings, _setup.mainThread, _setup.startRequest);
  auto queue = std::make_shared<NetworkSessionQueue>(session, storage, _setup.timings, _setup.mainThread);
  {
    std::lock_guard lock(_lock);
    // Checked in the same lock hold as the assignments: of two concurrent calls that both passed
    // the first check, one stores its parts and the other throws without touching them.
    if (_session) throw std::logic_error("QuorNetworking is already configured");
    _currentServer = server;
    _useProxyWorkaround = config.UseProxyWorkaround;
    _session = session;
    _sessionQueue = queue;
  }
  // IsConfigured() turns true here, before the device information is in and before the session and
  // queue are started; await Configure itself to know that they were.
  _isConfigured = true;
  co_await GatherDeviceInfo();
  session->Start();
  queue->Start();
}

Core::Task<void> QuorNetworking::GatherDeviceInfo() {
  Networking::DeviceInfo info = co_await Networking::DeviceInfo::GetInfo(
      _setup.deviceInfo, _setup.timings.advertisingIdTimeout, _setup.timings.timers);
  // Locked only after the await, since a coroutine may resume on another thread and a std::mutex
  // must be released by the thread that took it.
  std::lock_guard lock(_lock);
  _deviceInfo = std::move(info);
}

Core::Task<std::shared_ptr<NetworkSession>> QuorNetworking::PrepareSend(RequestPtr request) {
  if (!request) throw std::invalid_argument("Value cannot be null. (Parameter 'request')");
  // Checked before gathering, so an unconfigured facade fails without that work. The local copy
  // also keeps the session alive across the await.
  std::shared_ptr<NetworkSession> session = Session();
  if (!session) throw std::logic_error("QuorNetworking is not configured");
  co_await GatherDeviceInfo();
  request->Prepare();
  co_return session;
}

Core::Task<std::string> QuorNetworking::Request(RequestPtr request, Options options,
                                                Core::CancellationToken cancellationToken) {
  std::shared_ptr<NetworkSession> session = co_await PrepareSend(request);
  co_return co_await session->Request(std::move(request), options, cancellationToken);
}

Core::Task<NetworkResponse<std::string>> QuorNetworking::SafeRequest(RequestPtr request, Options options,
                                                                     Core::CancellationToken cancellationToken) {
  std::shared_ptr<NetworkSession> session = co_await PrepareSend(request);
  co_return co_await session->SafeRequest(std::move(request), options, cancellationToken);
}

void QuorNetworking::PermanentRequest(RequestPtr request) {
  // A null request or one without a method is dropped silently, just like a GET.
  if (!request || !request->Method() || *request->Method() == "GET") return;
  {
    std::lock_guard lock(_permanentLock);
    _permanentPending.push_back(std::move(request));
    // If B and C arrive while A is being prepared, they are only appended; the running drainer
    // takes them next, in that order.
    if (_permanentDraining) return;
    _permanentDraining = true;
  }
  // The drainer holds a plain pointer to this facade, which must outlive it.
  Core::Async::Spawn(DrainPermanentRequests(this), "[QUORNetworking]");
}

Core::Task<void> QuorNetworking::DrainPermanentRequests(QuorNetworking* self) {
  for (;;) {
    RequestPtr request;
    {
      std::lock_guard lock(self->_permanentLock);
      // The empty check and the clearing of the flag share one lock hold. A request added at the
      // same moment is either seen here or finds the flag false and starts a new drainer, so none
      // is left stranded.
      if (self->_permanentPending.empty()) {
        self->_permanentDraining = false;
        co_return;
      }
      request = std::move(self->_permanentPending.front());
      self->_permanentPending.pop_front();
    }
    // Fresh for each request: a failure derived from std::exception is logged and the loop goes on
    // to the next one.
    std::exception_ptr failure;
    try {
      std::shared_ptr<INetworkSessionQueue> queue = self->SessionQueue();
      if (!queue) throw std::logic_error("QuorNetworking is not configured");
      co_await self->GatherDeviceInfo();
      request->Prepare();
      queue->AddRequest(std::move(request));
    } catch (...) {
      failure = std::current_exception();
    }
    if (failure) {
      try {
        std::rethrow_exception(failure);
      } catch (const std::exception& e) {
        Engine::Log::Error("[QUORNetworking] A permanent request was not queued: {}", e.what());
      }
    }
  }
}

QuorServer QuorNetworking::CurrentServer() const {
  std::lock_guard lock(_lock);
  return _currentServer;
}

Networking::DeviceInfo QuorNetworking::DeviceInfo() const {
  std::lock_guard lock(_lock);
  // Returns a copy made under the lock, so a later gathering cannot change what the caller holds.
  return _deviceInfo;
}

std::shared_ptr<NetworkSession> QuorNetworking::Session() const {
  std::lock_guard lock(_lock);
  return _session;
}

std::shared_ptr<INetworkSessionQueue> QuorNetworking::SessionQueue() const {
  std::lock_guard lock(_lock);
  return _sessionQueue;
}

}  // namespace Tavrin::Networking
