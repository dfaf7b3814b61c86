// The backend configuration: QuorCoreEnvironment, QuorCoreOptions (what QuorCore::Configure is
// given) and ContentEventsConfiguration (what the content-events tracker is made with).
//
// Configure(options): stores the options and sets IsConfigured; begins configuring the
// networking facade with the token, no storage (so it makes its JSON storage), the proxy flag
// and the server; makes the content-events tracker through the installed factory with an HTTP
// tracker for the environment, its default storage path, a send interval of 1 minute and at
// most 60 events per request; then awaits the networking configuration, whose failure is the
// failure of Configure.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "backend/core/quor_device_platform.h"
#include "backend/core/quor_server.h"

namespace Tavrin::ContentEvents {
class ContentEventsTracker;
}

namespace Tavrin::Core {

enum class QuorCoreEnvironment : std::int32_t { Production = 0, Sandbox = 1 };

struct QuorCoreOptions {
  QuorCoreEnvironment Environment = QuorCoreEnvironment::Production;
  std::string AuthorizationToken;
  QuorDevicePlatform DevicePlatform = QuorDevicePlatform::Automatic;
  bool UseProxyWorkaround = false;
  Networking::QuorServer Server = Networking::QuorServer::Production();
};

struct ContentEventsConfiguration {
  static constexpr std::chrono::minutes DEFAULT_SEND_INTERVAL{1};
  static constexpr int DEFAULT_MAX_EVENTS_PER_REQUEST = 60;

  QuorCoreEnvironment Environment = QuorCoreEnvironment::Production;  // Sandbox: the tracker's sandbox flag
  std::chrono::milliseconds SendInterval = DEFAULT_SEND_INTERVAL;
  int MaxEventsPerRequest = DEFAULT_MAX_EVENTS_PER_REQUEST;
  // The storage stays at its own default path (the core's storage directory).
};

using ContentEventsTrackerFactory =
    std::function<std::shared_ptr<ContentEvents::ContentEventsTracker>(const ContentEventsConfiguration&)>;

}  // namespace Tavrin::Core
