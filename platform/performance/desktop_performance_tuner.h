// DesktopPerformanceTuner: the desktop stand-in of the performance tuning service. Once
// started it samples every frame's unscaled duration into a histogram (1 ms buckets up to
// 100 ms, the last holding everything longer) and "uploads" it every `uploadSeconds` of the
// frame loop's clock: the upload is written to the log with its request name
// ("telemetry-1", "telemetry-2", …), kept for tests, and announced on OnTelemetryUploaded.
// A second Start answers AlreadyStarted.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/handle.h"
#include "engine/scene/scene.h"
#include "engine/scene/timer_queue.h"
#include "platform/performance/performance_tuner.h"

namespace Lumivar {

class DesktopPerformanceTuner;

// Calls the started tuner once a frame, while it lives.
class TelemetrySampler final : public Engine::ISceneSystem {
 public:
  explicit TelemetrySampler(Engine::Scene&) {}
  void Update(Engine::Scene& scene) override;
  Engine::Handle<DesktopPerformanceTuner> tuner;
};

class DesktopPerformanceTuner final : public IPerformanceTuner {
 public:
  static constexpr int BUCKETS = 101;
  struct Upload {
    std::string requestName;
    FidelityParams fidelity;
    Annotation annotation;
    std::array<std::uint32_t, BUCKETS> histogram{};
    std::uint32_t frames = 0;
  };

  // May outlive the scene (it never touches it once gone).
  DesktopPerformanceTuner(Engine::Scene& scene, double uploadSeconds = 60.0);

  TuningResult Start(const FidelityParams& fidelity, const Annotation& annotation) override;
  Common::Event<const std::string&>& OnTelemetryUploaded() override { return uploaded_; }

  bool Started() const { return started_; }
  const std::vector<Upload>& Uploads() const { return uploads_; }

 private:
  friend class TelemetrySampler;
  void Sample();
  void UploadNow();

  Engine::Scene& scene_;
  const double uploadSeconds_;
  bool started_ = false;
  Upload current_;
  double uploadDueAt_ = 0;
  std::vector<Upload> uploads_;
  Common::Event<const std::string&> uploaded_;
  const Engine::LifeToken life_ = std::make_shared<const bool>(true);
};

}  // namespace Lumivar
