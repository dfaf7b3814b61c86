// PerformanceTuningInit: starts the performance tuning service before its first frame, logs the
// result, and logs each telemetry upload the service announces.
#pragma once

#include "common/event.h"
#include "engine/scene/component.h"
#include "platform/performance/performance_tuner.h"

namespace Lumivar {

class PerformanceTuningInit : public Engine::Component {
 public:
  explicit PerformanceTuningInit(IPerformanceTuner& tuner) : tuner(tuner) {}

  std::string TypeName() const override { return "PerformanceTuningInit"; }

 protected:
  void OnStart() override;

 private:
  IPerformanceTuner& tuner;
  Common::Subscription uploaded;
};

}  // namespace Lumivar
