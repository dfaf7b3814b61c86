// AnalyticsSdkManager: starts the analytics SDK and holds the events sent before it is ready.
//
// Contract:
// - Initialize asks the SDK to check its dependencies. When all are available it enables
//   collection, marks the SDK initialised and sends the cached events, oldest first, each
//   removed once sent. Any other answer is logged as an error and the cache keeps growing for
//   the run. Whatever the answer, even a failed check, crash reporting then gets the device's
//   unique identifier as its user id and is enabled.
// - LogEvent sends at once when initialised, else appends to the cache; SendIfInitialized
//   sends or drops (for events that must never wait). Flag and cache are shared by the process
//   and kept under one lock, taken by both paths and by the answer, which may arrive on another
//   thread: every event is sent exactly once and in order.
// - A manager that is destroyed stops sending: later events wait in the cache again.
#pragma once

#include <cstddef>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "engine/device/device_info.h"
#include "engine/scene/component.h"
#include "platform/analytics/analytics_sdk.h"

namespace Lumivar {

class AnalyticsSdkManager : public Engine::Component {
 public:
  struct EventItem {
    std::string name;
    AnalyticsParameters parameters;
  };

  AnalyticsSdkManager(IAnalyticsSdk& sdk, ICrashReporting& crashReporting, const Engine::IDeviceInfo& deviceInfo);
  ~AnalyticsSdkManager() override;

  void Initialize();

  static void LogEvent(std::string name, AnalyticsParameters parameters);
  // Sends only when the SDK is initialised; returns whether it did.
  static bool SendIfInitialized(const std::string& name, const AnalyticsParameters& parameters);

  static bool AnalyticsSdkInitialized();
  static std::size_t CachedEventsCount();
  // Forgets the shared state (a new process; tests).
  static void ResetShared();

  // The dependency check's answer, once it came (none when the check failed).
  std::optional<DependencyStatus> dependencyStatus;

  std::string TypeName() const override { return "AnalyticsSdkManager"; }

 private:
  struct Lifetime {
    std::mutex mutex;
    AnalyticsSdkManager* owner;
  };
  static void OnDependencyAnswer(std::weak_ptr<Lifetime> lifetime, DependencyStatus status, std::exception_ptr error);
  void ApplyAnswer(DependencyStatus status, std::exception_ptr error);
  void SetUpCrashReporting();

  IAnalyticsSdk& sdk;
  ICrashReporting& crashReporting;
  const Engine::IDeviceInfo& deviceInfo;
  std::shared_ptr<Lifetime> lifetime;
};

}  // namespace Lumivar
