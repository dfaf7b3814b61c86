/*
 * Answers the game's attribution, analytics and crash reporting calls locally. Events that pass
 * their SDK's gate go to the shared journal: attribution needs a first Start, analytics needs
 * collection switched on. Events stopped at a gate are counted instead. Each object guards its
 * changing state with its own mutex, and the journal is called after that mutex is released.
 */
#include "platform/analytics/desktop_analytics.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "engine/core/log.h"

namespace Lumivar {

// Attribution.

DesktopAttributionSdk::DesktopAttributionSdk(AnalyticsJournal& journal,
                                             std::span<const AttributionTokenName> tokenNames)
    : journal_(journal) {
  // The names are copied, so the caller's table need not outlive this object. If a token appears
  // twice, emplace keeps the first name.
  for (const AttributionTokenName& entry : tokenNames) names_.emplace(entry.token, entry.eventName);
}

void DesktopAttributionSdk::Start(const AttributionConfig& config) {
  std::lock_guard lock(mutex_);
  // Counts ignored starts too, so StartCount can exceed 1 while the first configuration stays in
  // force.
  ++startCount_;
  if (startCount_ > 1) {
    Engine::Log::Warning("Attribution: started again; the second start is ignored");
    return;
  }
  const std::string& token = config.appToken;
  // Well formed means exactly 12 characters, each a digit or a lower-case letter. The lambda takes
  // unsigned char because isdigit and islower are undefined for negative values.
  appTokenWellFormed_ = token.size() == 12 && std::all_of(token.begin(), token.end(), [](unsigned char c) {
                          return std::isdigit(c) || std::islower(c);
                        });
  config_ = config;
  // Clears only the stored copy. Having a value in config_ is also what marks the SDK as started,
  // for TrackEvent and Started.
  config_->appToken.clear();
  Engine::Log::Info("Attribution: started in the {} environment", ToString(config.environment));
}

void DesktopAttributionSdk::TrackEvent(const AttributionEvent& event) {
  std::string name;
  {
    std::lock_guard lock(mutex_);
    if (!config_) {
      ++droppedBeforeStart_;
      return;
    }
    auto found = names_.find(event.Token());
    // The name is copied out under the lock so that Append can run without it. An unlisted token
    // is replaced by a fixed name, which keeps the token itself out of the journal.
    name = found != names_.end() ? found->second : "unknown_event";
  }
  journal_.Append(SERVICE, name, event.Entries());
}

bool DesktopAttributionSdk::Started() const {
  std::lock_guard lock(mutex_);
  return config_.has_value();
}

int DesktopAttributionSdk::StartCount() const {
  std::lock_guard lock(mutex_);
  return startCount_;
}

std::optional<AttributionConfig> DesktopAttributionSdk::StartedConfig() const {
  std::lock_guard lock(mutex_);
  return config_;
}

bool DesktopAttributionSdk::AppTokenWellFormed() const {
  std::lock_guard lock(mutex_);
  return appTokenWellFormed_;
}

std::size_t DesktopAttributionSdk::DroppedBeforeStart() const {
  std::lock_guard lock(mutex_);
  return droppedBeforeStart_;
}

// Analytics.

DesktopAnalyticsSdk::DesktopAnalyticsSdk(AnalyticsJournal& journal, Engine::TimerQueue& timers,
                                         DesktopAnalyticsOptions options)
    : journal_(journal), timers_(timers), options_(options) {}

void DesktopAnalyticsSdk::CheckDependencies(DependencyAnswer answer) {
  DependencyStatus status = options_.answer;
  bool fails = options_.checkFails;
  // The reply captures copies of the answer and the settings, not this object, so running it
  // touches no member and needs no lock.
  auto reply = [answer = std::move(answer), status, fails] {
    if (fails) {
      answer(DependencyStatus::Other, std::make_exception_ptr(std::runtime_error("dependency check failed")));
    } else {
      answer(status, nullptr);
    }
  };
  Engine::TimerHandle handle =
      timers_.After(options_.readyAfterSeconds, std::move(reply), "analytics dependency check");
  std::lock_guard lock(mutex_);
  ++checksAsked_;
  // The handle stays in pending_ for the life of this object, even after its reply has run.
  pending_.push_back(std::move(handle));
}

void DesktopAnalyticsSdk::SetCollectionEnabled(bool enabled) {
  std::lock_guard lock(mutex_);
  collectionEnabled_ = enabled;
}

void DesktopAnalyticsSdk::LogEvent(const std::string& name, const AnalyticsParameters& parameters) {
  {
    std::lock_guard lock(mutex_);
    // Collection starts disabled, so events logged before SetCollectionEnabled(true) are dropped
    // and counted here. Switching it on later does not bring them back.
    if (!collectionEnabled_) {
      ++droppedWhileDisabled_;
      return;
    }
  }
  journal_.Append(SERVICE, name, parameters);
}

int DesktopAnalyticsSdk::ChecksAsked() const {
  std::lock_guard lock(mutex_);
  return checksAsked_;
}

bool DesktopAnalyticsSdk::CollectionEnabled() const {
  std::lock_guard lock(mutex_);
  return collectionEnabled_;
}

std::size_t DesktopAnalyticsSdk::DroppedWhileDisabled() const {
  std::lock_guard lock(mutex_);
  return droppedWhileDisabled_;
}

// Crash reporting.

void DesktopCrashReporting::SetUserId(const std::string& userId) {
  // Only the latest id is kept; a new call replaces the previous one.
  std::lock_guard lock(mutex_);
  userId_ = userId;
}

void DesktopCrashReporting::SetCollectionEnabled(bool enabled) {
  std::lock_guard lock(mutex_);
  enabled_ = enabled;
}

std::string DesktopCrashReporting::UserId() const {
  std::lock_guard lock(mutex_);
  return userId_;
}

bool DesktopCrashReporting::CollectionEnabled() const {
  std::lock_guard lock(mutex_);
  return enabled_;
}

}  // namespace Lumivar
