/*
 * Starts the tuner with default parameters and annotation, logs the outcome, then subscribes to
 * its upload announcements whatever that outcome was.
 */
#include "monetisation/performance/performance_tuning_init.h"

#include <string>

#include "flow/devlog/dev_log.h"

namespace Lumivar {

void PerformanceTuningInit::OnStart() {
  const TuningResult result = tuner.Start(FidelityParams{}, Annotation{});
  DevLog::Log(DebugLogType::Game, ToString(result));
  uploaded = tuner.OnTelemetryUploaded().Attach([](const std::string& requestName) {
    DevLog::Log(DebugLogType::Game, "Telemetry uploaded with request name: " + requestName);
  });
}

}  // namespace Lumivar
