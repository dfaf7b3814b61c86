// IAnalyticsSdk and ICrashReporting: the analytics service's SDK and its crash reporting
// sibling.
//
// Contract of IAnalyticsSdk:
// - CheckDependencies (which also repairs what it can) answers exactly once, later, possibly
//   on another thread: with a status, or with an error when the check itself failed (the
//   status then means nothing).
// - Events logged while collection is disabled are dropped by the service.
// - LogEvent returns at once.
#pragma once

#include <exception>
#include <functional>
#include <string>

#include "platform/analytics/analytics_parameter.h"

namespace Lumivar {

// What the dependency check found: everything the service needs is there, or why not.
enum class DependencyStatus {
  Available = 0,
  Disabled = 1,
  Invalid = 2,
  Missing = 3,
  PermissionDenied = 4,
  Updating = 5,
  UpdateRequired = 6,
  Other = 7,
};

inline const char* ToString(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available:
      return "Available";
    case DependencyStatus::Disabled:
      return "Disabled";
    case DependencyStatus::Invalid:
      return "Invalid";
    case DependencyStatus::Missing:
      return "Missing";
    case DependencyStatus::PermissionDenied:
      return "PermissionDenied";
    case DependencyStatus::Updating:
      return "Updating";
    case DependencyStatus::UpdateRequired:
      return "UpdateRequired";
    case DependencyStatus::Other:
      return "Other";
  }
  return "Unknown";
}

class IAnalyticsSdk {
 public:
  using DependencyAnswer = std::function<void(DependencyStatus status, std::exception_ptr error)>;

  virtual ~IAnalyticsSdk() = default;
  virtual void CheckDependencies(DependencyAnswer answer) = 0;
  virtual void SetCollectionEnabled(bool enabled) = 0;
  virtual void LogEvent(const std::string& name, const AnalyticsParameters& parameters) = 0;
};

class ICrashReporting {
 public:
  virtual ~ICrashReporting() = default;
  virtual void SetUserId(const std::string& userId) = 0;
  virtual void SetCollectionEnabled(bool enabled) = 0;
};

}  // namespace Lumivar
