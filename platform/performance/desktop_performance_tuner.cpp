/*
 * Collects frame times in one running record and closes it at a fixed interval. Start hooks the
 * tuner to the scene's sampler system, which then calls Sample through a handle tied to the
 * tuner's life; Sample calls UploadNow once the due time is reached.
 */
#include "platform/performance/desktop_performance_tuner.h"

#include <algorithm>

#include "engine/core/log.h"

namespace Lumivar {

DesktopPerformanceTuner::DesktopPerformanceTuner(Engine::Scene& scene, double uploadSeconds)
    : scene_(scene), uploadSeconds_(uploadSeconds) {}

void TelemetrySampler::Update(Engine::Scene& /*scene*/) {
  if (DesktopPerformanceTuner* started = tuner.Get()) started->Sample();
}

TuningResult DesktopPerformanceTuner::Start(const FidelityParams& fidelity, const Annotation& annotation) {
  if (started_) return TuningResult::AlreadyStarted;
  started_ = true;
  current_.fidelity = fidelity;
  current_.annotation = annotation;
  uploadDueAt_ = scene_.Time().unscaledTime + uploadSeconds_;
  scene_.System<TelemetrySampler>().tuner = Engine::Handle<DesktopPerformanceTuner>(this, life_);
  return TuningResult::Ok;
}

void DesktopPerformanceTuner::Sample() {
  const double frameMs = scene_.Time().unscaledDeltaTime * 1000.0;
  // The fraction is cut off: 16.7 ms counts in bucket 16, and 250 ms is clamped to bucket 100.
  const int bucket = std::clamp(static_cast<int>(frameMs), 0, BUCKETS - 1);
  ++current_.histogram[bucket];
  ++current_.frames;
  if (scene_.Time().unscaledTime + Engine::TIME_EPSILON >= uploadDueAt_) UploadNow();
}

void DesktopPerformanceTuner::UploadNow() {
  // Numbered before the record is stored, so the first upload gets 1.
  current_.requestName = "telemetry-" + std::to_string(uploads_.size() + 1);
  uploads_.push_back(current_);
  Engine::Log::Info("Performance tuning: uploaded {} frames as {}", current_.frames, current_.requestName);
  current_.histogram = {};
  current_.frames = 0;
  // Steps from the previous due time, not from now, so a late frame does not shift later uploads:
  // 65, 125, 185 for a start at 5 with 60 seconds.
  uploadDueAt_ += uploadSeconds_;
  uploaded_.Raise(uploads_.back().requestName);
}

}  // namespace Lumivar
