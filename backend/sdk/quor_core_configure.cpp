// QuorCore::Configure lives in its own library: it is the one place where the core reaches up
// into the networking facade.
#include <future>
#include <memory>
#include <mutex>

#include "backend/campaigns/content_events_http_tracker.h"
#include "backend/campaigns/content_events_storage.h"
#include "backend/campaigns/content_events_tracker.h"
#include "backend/core/quor_core.h"
#include "backend/networking/quor_networking.h"
#include "engine/core/log.h"

namespace Tavrin::Core {
namespace {

std::mutex factoryLock;

std::shared_ptr<ContentEvents::ContentEventsTracker> MakeHttpTracker(const ContentEventsConfiguration& configuration) {
  bool isSandbox = configuration.Environment == QuorCoreEnvironment::Sandbox;
  auto path = ContentEvents::ContentEventsStorage::DefaultPath();
  if (!path) {
    Engine::Log::Error("[ContentEvents] Error: no storage directory; no content-events tracker");
    return nullptr;
  }
  return std::make_shared<ContentEvents::ContentEventsTracker>(
      std::make_shared<ContentEvents::ContentEventsHttpTracker>(isSandbox),
      std::make_shared<ContentEvents::ContentEventsStorage>(*path), configuration.SendInterval,
      configuration.MaxEventsPerRequest);
}

ContentEventsTrackerFactory& TrackerFactory() {
  static ContentEventsTrackerFactory factory = MakeHttpTracker;
  return factory;
}

}  // namespace

void QuorCore::SetContentEventsTrackerFactory(ContentEventsTrackerFactory factory) {
  std::lock_guard lock(factoryLock);
  TrackerFactory() = factory ? std::move(factory) : ContentEventsTrackerFactory(MakeHttpTracker);
}

Task<void> QuorCore::Configure(QuorCoreOptions options) {
  {
    std::lock_guard lock(_configurationLock);
    _options = options;
  }
  SetOptionsDevicePlatform(options.DevicePlatform);
  _isConfigured = true;

  Networking::QuorNetworking::Configuration configuration;
  configuration.AuthorizationToken = options.AuthorizationToken;
  configuration.NetworkStorage = nullptr;
  configuration.UseProxyWorkaround = options.UseProxyWorkaround;
  configuration.Server = options.Server;
  // Started before the tracker is made, awaited after, as the two do not depend on each other.
  auto networking = Async::SpawnFuture(Networking::QuorNetworking::Shared().Configure(std::move(configuration)));

  ContentEventsConfiguration contentEvents;
  contentEvents.Environment = options.Environment;
  ContentEventsTrackerFactory factory;
  {
    std::lock_guard lock(factoryLock);
    factory = TrackerFactory();
  }
  auto tracker = factory ? factory(contentEvents) : nullptr;
  {
    std::lock_guard lock(_configurationLock);
    _contentEventsTracker = std::move(tracker);
  }
  // Configuring happens once; parking a blocking-pool thread on it is cheap. The waiting
  // function is built before the co_await statement (g++ 12).
  auto shared = std::make_shared<std::future<void>>(std::move(networking));
  auto wait = [shared] {
    shared->get();
    return true;
  };
  co_await Async::RunBlocking(std::move(wait));
}

}  // namespace Tavrin::Core
