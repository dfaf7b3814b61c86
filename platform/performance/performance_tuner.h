// IPerformanceTuner: the platform's performance tuning service. Started once with the game's
// fidelity parameters and annotation, it records frame-time telemetry and uploads it now and
// then, announcing each upload by its request name.
#pragma once

#include <string>

#include "common/event.h"

namespace Lumivar {

// The game's fidelity parameters and annotations, as the service's project settings define them.
struct FidelityParams {
  int qualityLevel = 1;
};
struct Annotation {
  int loadingState = 0;  // 0: playing, 1: loading
};

enum class TuningResult { Ok = 0, NotSupported = 1, InvalidSettings = 2, AlreadyStarted = 3 };

inline const char* ToString(TuningResult result) {
  switch (result) {
    case TuningResult::Ok:
      return "Ok";
    case TuningResult::NotSupported:
      return "NotSupported";
    case TuningResult::InvalidSettings:
      return "InvalidSettings";
    case TuningResult::AlreadyStarted:
      return "AlreadyStarted";
  }
  return "Unknown";
}

class IPerformanceTuner {
 public:
  virtual ~IPerformanceTuner() = default;
  virtual TuningResult Start(const FidelityParams& fidelity, const Annotation& annotation) = 0;
  // Raised with the upload request's name after each telemetry upload.
  virtual Common::Event<const std::string&>& OnTelemetryUploaded() = 0;
};

}  // namespace Lumivar
