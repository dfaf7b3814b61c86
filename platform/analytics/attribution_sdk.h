// IAttributionSdk: the attribution service's SDK. It is started once with the app's
// configuration and then takes events, each identified by the token the service issued for it
// and carrying partner parameters (text) and, for revenue, an amount with its currency.
//
// Contract:
// - Start may be called once; events tracked before it are dropped by the service.
// - TrackEvent returns at once; the service sends in its own time.
// - The app token and the event tokens identify the game to the service: never log them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/analytics/analytics_parameter.h"

namespace Lumivar {

// One row of the attribution service's own settings: which event a token stands for.
struct AttributionTokenName {
  std::string_view token;
  std::string_view eventName;
};

enum class AttributionLogLevel { Verbose = 1, Debug = 2, Info = 3, Warn = 4, Error = 5, Assert = 6, Suppress = 7 };
enum class AttributionEnvironment { Sandbox = 0, Production = 1 };

inline const char* ToString(AttributionLogLevel level) {
  switch (level) {
    case AttributionLogLevel::Verbose:
      return "Verbose";
    case AttributionLogLevel::Debug:
      return "Debug";
    case AttributionLogLevel::Info:
      return "Info";
    case AttributionLogLevel::Warn:
      return "Warn";
    case AttributionLogLevel::Error:
      return "Error";
    case AttributionLogLevel::Assert:
      return "Assert";
    case AttributionLogLevel::Suppress:
      return "Suppress";
  }
  return "Unknown";
}

inline const char* ToString(AttributionEnvironment environment) {
  return environment == AttributionEnvironment::Production ? "production" : "sandbox";
}

struct AttributionConfig {
  std::string appToken;
  AttributionEnvironment environment = AttributionEnvironment::Sandbox;
  // The suppress log level is honoured only when the configuration allows it.
  bool allowSuppressLogLevel = false;
  AttributionLogLevel logLevel = AttributionLogLevel::Info;
  bool sendInBackground = false;
  bool eventBuffering = false;
  bool launchDeferredDeeplink = true;
};

class AttributionEvent {
 public:
  explicit AttributionEvent(std::string token) : token_(std::move(token)) {}

  void AddPartnerParameter(std::string key, std::string value) {
    entries_.push_back({std::move(key), std::move(value)});
  }
  void SetRevenue(double amount, std::string currency) {
    revenue_ = amount;
    currency_ = currency;
    entries_.push_back({"revenue", amount});
    entries_.push_back({"currency", std::move(currency)});
  }

  const std::string& Token() const { return token_; }
  std::optional<double> Revenue() const { return revenue_; }
  const std::string& Currency() const { return currency_; }
  // Partner parameters and the revenue, in the order they were given.
  const AnalyticsParameters& Entries() const { return entries_; }

 private:
  std::string token_;
  std::optional<double> revenue_;
  std::string currency_;
  AnalyticsParameters entries_;
};

class IAttributionSdk {
 public:
  virtual ~IAttributionSdk() = default;
  virtual void Start(const AttributionConfig& config) = 0;
  virtual void TrackEvent(const AttributionEvent& event) = 0;
};

}  // namespace Lumivar
