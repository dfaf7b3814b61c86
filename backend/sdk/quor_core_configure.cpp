// QuorCore::Configure lives in its own library: it is the one place where the core reaches up
// into the networking facade.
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
  // Awaited here rather than parked on a blocking-pool thread: a game that quits before the
  // networking is configured (its device facts answer on the main thread) must not leave a
  // thread waiting on a future that the stopped pools will never fulfil.
  co_await Networking::QuorNetworking::Shared().Configure(std::move(configuration));
}

}  // namespace Tavrin::Core
