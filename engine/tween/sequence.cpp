/*
 * Plays child tweens and callbacks by their position on a shared timeline. Inserting fills items_
 * and stretches length_; Apply then turns eased progress into a position, and Play gives each
 * child its own local time. inner_ remembers the last position, from which Apply tells whether the
 * timeline moves forwards or back.
 */
#include "engine/tween/sequence.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/scene/frame_time.h"
#include "engine/tween/tween_manager.h"

namespace Engine {

void Sequence::Insert(double at, std::shared_ptr<Tween> tween) {
  if (!tween) return;
  if (tween->loops < 0) {
    Log::Warning("An endless tween cannot be part of a sequence; it plays once");
    tween->loops = 1;
  }
  tween->nested_ = true;
  at = std::max(0.0, at);
  // A tween of full duration 2 placed at 1.5 needs a length of 3.5; this must be read before the
  // tween is moved away.
  length_ = std::max(length_, at + tween->FullDuration());
  items_.push_back({at, std::move(tween), {}});
}

void Sequence::InsertCallback(double at, std::function<void()> callback) {
  at = std::max(0.0, at);
  length_ = std::max(length_, at);
  items_.push_back({at, nullptr, std::move(callback)});
}

void Sequence::Play(double inner, bool forwards) {
  if (forwards) {
    for (auto& item : items_) {
      if (!item.tween) {
        if (item.fired || !firingCallbacks_ || inner + TIME_EPSILON < item.at) continue;
        // Set before the call, so a callback that leads back into Play is not run twice.
        item.fired = true;
        if (item.call) item.call();
        continue;
      }
      Tween& t = *item.tween;
      if (t.killed_) continue;
      double local = inner - item.at;
      // A child not yet reached stays unstarted; one already started still gets its negative local
      // time.
      if (local + TIME_EPSILON < 0 && !t.started_) continue;
      if (t.completed_ && local >= t.FullDuration()) continue;
      t.Goto(local, firingCallbacks_);
    }
  } else {
    // Running back: later tweens first, so the earliest start values end up applied.
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
      if (!it->tween) continue;
      Tween& t = *it->tween;
      if (!t.killed_ && t.started_) t.Goto(inner - it->at, false);
    }
  }
}

void Sequence::ResetCallbacks() {
  for (auto& item : items_) item.fired = false;
}

void Sequence::Apply(float eased, int loop) {
  double inner = static_cast<double>(eased) * length_;
  const bool runningBack = loopType == LoopType::Yoyo && loop % 2 == 1;
  Play(inner, inner >= inner_ && !runningBack);
  inner_ = inner;
}

void Sequence::OnLoopChanged() {
  ResetCallbacks();
  if (loopType == LoopType::Yoyo) return;  // runs back from where it is
  Play(0, false);
  // With inner_ left at 4, a new loop's first position of 0.1 would count as running back and fire
  // no callbacks.
  inner_ = -1;
}

void Sequence::ApplyStart() {
  Play(0, false);
  inner_ = -1;
  ResetCallbacks();
}

void Sequence::ForgetNode(const Node& node) {
  for (auto& item : items_) {
    if (!item.tween) continue;
    Tween& t = *item.tween;
    if (t.linked_ && t.link_.Get() == &node) t.killed_ = true;
    // A nested sequence may hold linked children without being linked itself.
    if (auto* nested = dynamic_cast<Sequence*>(&t)) nested->ForgetNode(node);
  }
}

// The checks come before Detach, so a tween that is refused stays with the manager.
std::shared_ptr<Tween> SequenceHandle::Adopt(const TweenHandle& tween) {
  auto shared = tween.Lock();
  if (!shared || shared->IsKilled()) return nullptr;
  if (shared.get() == Get()) throw std::invalid_argument("a sequence cannot contain itself");
  if (shared->IsNested()) throw std::invalid_argument("the tween already belongs to a sequence");
  if (manager_) manager_->Detach(*shared);
  return shared;
}

SequenceHandle& SequenceHandle::Append(const TweenHandle& tween) {
  if (Sequence* s = Typed())
    if (auto t = Adopt(tween)) s->Append(std::move(t));
  return *this;
}

// After appending tweens of 2 and 1 seconds, a joined one starts at 2, beside the second.
SequenceHandle& SequenceHandle::Join(const TweenHandle& tween) {
  if (Sequence* s = Typed())
    if (auto t = Adopt(tween)) s->Join(std::move(t));
  return *this;
}

SequenceHandle& SequenceHandle::Insert(double at, const TweenHandle& tween) {
  if (Sequence* s = Typed())
    if (auto t = Adopt(tween)) s->Insert(at, std::move(t));
  return *this;
}

// Adds length but no item, so a later Join still starts with the last appended tween.
SequenceHandle& SequenceHandle::AppendInterval(double seconds) {
  if (Sequence* s = Typed()) s->AppendInterval(seconds);
  return *this;
}

SequenceHandle& SequenceHandle::AppendCallback(std::function<void()> callback) {
  if (Sequence* s = Typed()) s->AppendCallback(std::move(callback));
  return *this;
}

SequenceHandle& SequenceHandle::InsertCallback(double at, std::function<void()> callback) {
  if (Sequence* s = Typed()) s->InsertCallback(at, std::move(callback));
  return *this;
}

}  // namespace Engine
