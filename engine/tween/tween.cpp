/*
 * Turns a position on a tween's timeline into a value and runs the callbacks that belong to it.
 * Advance and Complete both end in Goto, which takes off the delay, finds the loop and the share
 * within it, eases that share and passes it to Apply. Rewind makes a completed tween usable again
 * but leaves a killed one alone.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/scene/frame_time.h"
#include "engine/scene/node.h"

namespace Engine {

void Tween::Link(Node& node) {
  linked_ = true;
  link_ = node.GetHandle();
}

double Tween::FullDuration() const {
  if (loops < 0) return std::numeric_limits<double>::infinity();
  return delay + Duration() * std::max(loops, 1);
}

void Tween::ApplyStart() { Apply(Evaluate(ease, 0), 0); }

void Tween::Rewind() {
  if (killed_) return;
  position_ = 0;
  if (started_ && IsLinkAlive()) ApplyStart();
  loopIndex_ = 0;
  completed_ = false;
  playing_ = false;
}

void Tween::Restart() {
  Rewind();
  playing_ = true;
}

void Tween::Complete() {
  if (killed_ || completed_ || loops < 0) return;
  Goto(FullDuration(), true);
}

void Tween::Kill(bool complete) {
  if (killed_) return;
  // Has to come before killed_ is set, since Complete returns at once on a killed tween.
  if (complete) Complete();
  killed_ = true;
  if (onKill) onKill();
}

void Tween::Advance(double seconds) {
  if (killed_ || !playing_ || completed_) return;
  Goto(position_ + seconds, true);
}

void Tween::Goto(double position, bool withCallbacks) {
  if (!IsLinkAlive()) return;
  firingCallbacks_ = withCallbacks;
  const double full = FullDuration();
  position_ = std::clamp(position, 0.0, full);
  if (completed_ && position_ + TIME_EPSILON < full) completed_ = false;
  if (position_ + TIME_EPSILON < delay) {
    // A silent move back into the delay restores the start values; a move with callbacks leaves
    // the target as it is.
    if (started_ && !withCallbacks) ApplyStart();
    return;
  }
  if (!started_) {
    started_ = true;
    Startup();
    if (withCallbacks && onStart) onStart();
  }
  const double local = std::max(0.0, position_ - delay);
  const double length = Duration();
  const bool finite = loops >= 0;
  const int loopCount = std::max(loops, 1);
  bool done = false;
  int loop = 0;
  double t = 1;
  if (length <= 0) {
    done = finite;
    loop = finite ? loopCount - 1 : 0;
  } else {
    // A landing within rounding of a loop's end counts as reaching it.
    loop = static_cast<int>(std::floor((local + TIME_EPSILON) / length));
    if (finite && loop >= loopCount) {
      done = true;
      loop = loopCount - 1;
    } else {
      // With delay 0.5, length 2 and 3 loops, position 3.5 gives local 3, loop 1 and t 0.5.
      // Position 6.5 gives loop 3, held at index 2 with t left at 1.
      t = std::clamp((local - loop * length) / length, 0.0, 1.0);
    }
  }
  if (loop != loopIndex_) {
    // Runs once even when a jump crosses several loops. The last loop's call comes from the
    // completion block below, as the index stops at loopCount - 1.
    if (withCallbacks && loop > loopIndex_ && onStepComplete) onStepComplete();
    loopIndex_ = loop;
    OnLoopChanged();
  }
  const bool backwards = loopType == LoopType::Yoyo && loop % 2 == 1;
  Apply(Evaluate(ease, static_cast<float>(backwards ? 1 - t : t)), loop);
  if (withCallbacks && onUpdate) onUpdate();
  if (done && !completed_) {
    completed_ = true;
    if (withCallbacks) {
      if (onStepComplete) onStepComplete();
      if (onComplete) onComplete();
    }
  }
}

}  // namespace Engine
