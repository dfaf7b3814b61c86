// Desktop stand-ins of the attribution, analytics and crash reporting SDKs. They behave like
// the services as the game sees them and record what they were asked; what they "send" goes
// to the AnalyticsJournal (analytics.jsonl in the data folder).
//
// DesktopAttributionSdk: started once; names each event by its token from the table the
// service's own settings hold (an unknown token is recorded as "unknown_event"); drops events
// tracked before Start, as the service does. Tokens are never logged or written.
//
// DesktopAnalyticsSdk: the dependency check answers after `readyAfterSeconds` of the frame
// loop's clock (Engine::TimerQueue), with the configured status or a failure; events logged
// while collection is disabled are dropped and counted.
//
// DesktopCrashReporting: records the user id and whether collection is on.
#pragma once

#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/scene/timer_queue.h"
#include "platform/analytics/analytics_journal.h"
#include "platform/analytics/analytics_sdk.h"
#include "platform/analytics/attribution_sdk.h"

namespace Lumivar {

class DesktopAttributionSdk final : public IAttributionSdk {
 public:
  static constexpr const char* SERVICE = "attribution";

  DesktopAttributionSdk(AnalyticsJournal& journal, std::span<const AttributionTokenName> tokenNames);

  void Start(const AttributionConfig& config) override;
  void TrackEvent(const AttributionEvent& event) override;

  bool Started() const;
  int StartCount() const;
  // The configuration it was started with; the app token is kept only as "well formed or not".
  std::optional<AttributionConfig> StartedConfig() const;
  bool AppTokenWellFormed() const;
  std::size_t DroppedBeforeStart() const;

 private:
  AnalyticsJournal& journal_;
  std::map<std::string, std::string, std::less<>> names_;
  mutable std::mutex mutex_;
  int startCount_ = 0;
  std::optional<AttributionConfig> config_;
  bool appTokenWellFormed_ = false;
  std::size_t droppedBeforeStart_ = 0;
};

struct DesktopAnalyticsOptions {
  double readyAfterSeconds = 0.5;
  DependencyStatus answer = DependencyStatus::Available;
  // The check itself fails (answered with an error after the delay).
  bool checkFails = false;
};

class DesktopAnalyticsSdk final : public IAnalyticsSdk {
 public:
  static constexpr const char* SERVICE = "analytics";

  DesktopAnalyticsSdk(AnalyticsJournal& journal, Engine::TimerQueue& timers, DesktopAnalyticsOptions options = {});

  void CheckDependencies(DependencyAnswer answer) override;
  void SetCollectionEnabled(bool enabled) override;
  void LogEvent(const std::string& name, const AnalyticsParameters& parameters) override;

  int ChecksAsked() const;
  bool CollectionEnabled() const;
  std::size_t DroppedWhileDisabled() const;

 private:
  AnalyticsJournal& journal_;
  Engine::TimerQueue& timers_;
  const DesktopAnalyticsOptions options_;
  mutable std::mutex mutex_;
  std::vector<Engine::TimerHandle> pending_;
  int checksAsked_ = 0;
  bool collectionEnabled_ = false;
  std::size_t droppedWhileDisabled_ = 0;
};

class DesktopCrashReporting final : public ICrashReporting {
 public:
  void SetUserId(const std::string& userId) override;
  void SetCollectionEnabled(bool enabled) override;

  std::string UserId() const;
  bool CollectionEnabled() const;

 private:
  mutable std::mutex mutex_;
  std::string userId_;
  bool enabled_ = false;
};

}  // namespace Lumivar
