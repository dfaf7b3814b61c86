#include "platform/performance/desktop_performance_tuner.h"

#include <algorithm>

#include "engine/core/log.h"

namespace Lumivar {

DesktopPerformanceTuner::DesktopPerformanceTuner(Engine::Scene& scene, double uploadSeconds)
    : scene_(scene), uploadSeconds_(uploadSeconds) {}

TuningResult DesktopPerformanceTuner::Start(const FidelityParams& fidelity, const Annotation& annotation) {
  if (started_) return TuningResult::AlreadyStarted;
  started_ = true;
  current_.fidelity = fidelity;
  current_.annotation = annotation;
  Sample();
  // One sample a frame run, without asking for frames: an idle window sleeps.
  sampleSubscription_ = scene_.OnFrameEnded.Attach([this] { Sample(); });
  uploadTimer_ = Engine::TimerQueue::Of(scene_).After(uploadSeconds_, [this] { UploadNow(); }, "telemetry upload");
  return TuningResult::Ok;
}

void DesktopPerformanceTuner::Sample() {
  const double frameMs = scene_.Time().unscaledDeltaTime * 1000.0;
  if (scene_.Time().frameCount > 0) {
    const int bucket = std::clamp(static_cast<int>(frameMs), 0, BUCKETS - 1);
    ++current_.histogram[bucket];
    ++current_.frames;
  }
}

void DesktopPerformanceTuner::UploadNow() {
  current_.requestName = "telemetry-" + std::to_string(uploads_.size() + 1);
  uploads_.push_back(current_);
  Engine::Log::Info("Performance tuning: uploaded {} frames as {}", current_.frames, current_.requestName);
  current_.histogram = {};
  current_.frames = 0;
  uploadTimer_ = Engine::TimerQueue::Of(scene_).After(uploadSeconds_, [this] { UploadNow(); }, "telemetry upload");
  uploaded_.Raise(uploads_.back().requestName);
}

}  // namespace Lumivar
