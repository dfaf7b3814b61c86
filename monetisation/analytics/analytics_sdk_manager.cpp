/*
 * Starts the analytics SDK and passes events to it, or queues them until it is ready. Initialize
 * requests a dependency check whose answer travels through OnDependencyAnswer to ApplyAnswer,
 * which opens the SDK and empties the queue. The static senders work on process-wide state, so
 * they can be called before a manager exists. Two locks are involved: one guards a manager's
 * lifetime, the other the shared queue, and the answer takes them in that order.
 */
#include "monetisation/analytics/analytics_sdk_manager.h"

#include <utility>

#include "flow/devlog/dev_log.h"

namespace Lumivar {
namespace {

// The process-wide flag, cache and the SDK they send to, under the one lock.
struct Shared {
  std::mutex mutex;
  bool initialized = false;
  std::deque<AnalyticsSdkManager::EventItem> eventsCache;
  IAnalyticsSdk* sdk = nullptr;
};

// A function-local static is built on first use, and C++ makes that construction thread-safe, so
// an early event finds the state ready.
Shared& State() {
  static Shared shared;
  return shared;
}

}  // namespace

AnalyticsSdkManager::AnalyticsSdkManager(IAnalyticsSdk& sdk, ICrashReporting& crashReporting,
                                         const Engine::IDeviceInfo& deviceInfo)
    : sdk(sdk), crashReporting(crashReporting), deviceInfo(deviceInfo), lifetime(std::make_shared<Lifetime>()) {
  lifetime->owner = this;
}

AnalyticsSdkManager::~AnalyticsSdkManager() {
  {
    // Waits for an answer being applied on another thread; an answer that comes later finds no
    // owner and does nothing.
    std::lock_guard lock(lifetime->mutex);
    lifetime->owner = nullptr;
  }
  Shared& shared = State();
  std::lock_guard lock(shared.mutex);
  // Only the manager whose SDK is in use closes the shared state, so destroying another one does
  // not cut off the active SDK.
  if (shared.sdk == &sdk) {
    shared.sdk = nullptr;
    shared.initialized = false;
  }
}

void AnalyticsSdkManager::Initialize() {
  // The callback holds a weak reference, so an answer arriving after the manager is gone has
  // nothing to touch.
  std::weak_ptr<Lifetime> weak = lifetime;
  try {
    sdk.CheckDependencies([weak](DependencyStatus status, std::exception_ptr error) {
      OnDependencyAnswer(weak, status, std::move(error));
    });
  } catch (const std::exception& e) {
    DevLog::LogError(DebugLogType::Analytics, std::string("Analytics dependency check failed: ") + e.what());
    SetUpCrashReporting();
  }
}

void AnalyticsSdkManager::OnDependencyAnswer(std::weak_ptr<Lifetime> weak, DependencyStatus status,
                                             std::exception_ptr error) {
  auto lifetime = weak.lock();
  if (!lifetime) return;
  // Held throughout ApplyAnswer, so the owner cannot finish its destruction halfway through.
  std::lock_guard lock(lifetime->mutex);
  if (lifetime->owner) lifetime->owner->ApplyAnswer(status, std::move(error));
}

void AnalyticsSdkManager::ApplyAnswer(DependencyStatus status, std::exception_ptr error) {
  if (error) {
    std::string message = "unknown error";
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      message = e.what();
    } catch (...) {
    }
    DevLog::LogError(DebugLogType::Analytics, "Analytics dependency check failed: " + message);
  } else {
    dependencyStatus = status;
    if (status == DependencyStatus::Available) {
      sdk.SetCollectionEnabled(true);
      Shared& shared = State();
      // The lock covers both the flag and the whole flush: an event logged meanwhile on another
      // thread waits and goes out after the cached ones. The mutex is not recursive, so the SDK's
      // LogEvent must not call back into this class.
      std::lock_guard lock(shared.mutex);
      shared.sdk = &sdk;
      shared.initialized = true;
      while (!shared.eventsCache.empty()) {
        sdk.LogEvent(shared.eventsCache.front().name, shared.eventsCache.front().parameters);
        shared.eventsCache.pop_front();
      }
      DevLog::Log(DebugLogType::Analytics, "Analytics ready");
    } else {
      DevLog::LogError(DebugLogType::Analytics,
                       std::string("Could not resolve all analytics dependencies: ") + ToString(status));
    }
  }
  SetUpCrashReporting();
}

void AnalyticsSdkManager::SetUpCrashReporting() {
  crashReporting.SetUserId(deviceInfo.DeviceUniqueIdentifier());
  crashReporting.SetCollectionEnabled(true);
}

void AnalyticsSdkManager::LogEvent(std::string name, AnalyticsParameters parameters) {
  Shared& shared = State();
  std::lock_guard lock(shared.mutex);
  if (shared.initialized && shared.sdk) {
    shared.sdk->LogEvent(name, parameters);
    return;
  }
  // The cache has no size limit.
  shared.eventsCache.push_back({std::move(name), std::move(parameters)});
}

bool AnalyticsSdkManager::SendIfInitialized(const std::string& name, const AnalyticsParameters& parameters) {
  Shared& shared = State();
  std::lock_guard lock(shared.mutex);
  if (!shared.initialized || !shared.sdk) return false;
  shared.sdk->LogEvent(name, parameters);
  return true;
}

bool AnalyticsSdkManager::AnalyticsSdkInitialized() {
  Shared& shared = State();
  std::lock_guard lock(shared.mutex);
  return shared.initialized;
}

std::size_t AnalyticsSdkManager::CachedEventsCount() {
  Shared& shared = State();
  std::lock_guard lock(shared.mutex);
  return shared.eventsCache.size();
}

void AnalyticsSdkManager::ResetShared() {
  Shared& shared = State();
  std::lock_guard lock(shared.mutex);
  shared.initialized = false;
  shared.eventsCache.clear();
  shared.sdk = nullptr;
}

}  // namespace Lumivar
