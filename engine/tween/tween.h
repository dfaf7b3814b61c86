// Tween: a value animation over a duration, with an easing, a start delay, loops and callbacks.
// Sequences (sequence.h) chain tweens on one timeline; TweenManager (tween_manager.h) advances
// them every frame; tweens.h makes them for nodes and widgets.
//
// Contract:
// - Timing is exact in frame terms: a tween made during (or before) a frame first advances in
//   the next one, by that frame's delta, and a 0.25 s tween at 60 fps completes (its final
//   value set, OnComplete called) on the 15th frame, the one whose time crosses 0.25 s.
// - Start values are read when the tween starts, after its delay (like any later change made
//   to the target meanwhile), unless From() gives them.
// - Loops: Restart jumps back to the start, Yoyo runs back along the same curve, Incremental
//   continues from where the last loop ended. loops = -1 loops forever.
// - A tween linked to a node (every node or widget tween is) dies with the node: it is killed
//   silently and never touches the node again.
// - Callbacks run on the main thread inside the frame; an exception escaping one is logged by
//   the scene and the frame goes on.
// - TweenHandle is a weak handle: once the tween is killed (or completed) every call is a no-op.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

#include "engine/scene/handle.h"
#include "engine/scene/vec2.h"
#include "engine/tween/ease.h"

namespace Engine {

class Node;
class TweenManager;

enum class LoopType { Restart, Yoyo, Incremental };

class Tween {
 public:
  explicit Tween(float duration) : duration_(duration) {}
  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;
  virtual ~Tween() = default;

  // Configuration; meant to be set before the tween starts.
  Ease ease = DEFAULT_EASE;
  float delay = 0;
  int loops = 1;  // -1: endless
  LoopType loopType = LoopType::Restart;
  bool unscaled = false;  // ignores the time scale
  bool autoKill = true;   // killed once complete; false keeps it for Rewind/Restart
  const void* target = nullptr;
  std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;

  void Link(Node& node);
  // Value tweens: `to` is added to the start value instead of replacing it.
  virtual void SetRelative(bool /*relative*/) {}
  bool IsLinkAlive() const { return !linked_ || static_cast<bool>(link_); }

  // One loop's duration (a sequence's: the length of its timeline).
  virtual double Duration() const { return duration_; }
  // Delay plus every loop; infinite for endless loops.
  double FullDuration() const;
  double Position() const { return position_; }
  int CompletedLoops() const { return loopIndex_; }

  bool IsPlaying() const { return playing_ && !killed_ && !completed_; }
  bool IsComplete() const { return completed_; }
  bool IsKilled() const { return killed_; }
  bool IsStarted() const { return started_; }
  bool IsNested() const { return nested_; }

  void Pause() { playing_ = false; }
  void Play() { playing_ = true; }
  // Back to the start values, paused.
  void Rewind();
  // Back to the start and playing.
  void Restart();
  // Jumps to the end (final values, OnComplete). Endless tweens cannot complete.
  void Complete();
  // Stops for good; with complete = true it jumps to the end first.
  void Kill(bool complete = false);

  // Engine side: advance by seconds (top-level tweens) or go to a timeline position (nested).
  void Advance(double seconds);
  void Goto(double position, bool withCallbacks);

 protected:
  virtual void Startup() = 0;
  // eased: the eased share of the current loop (0 at its start, 1 at its end); loop: its index.
  virtual void Apply(float eased, int loop) = 0;
  // A new loop begins (a sequence resets what it played).
  virtual void OnLoopChanged() {}
  // Rewinding: everything back to its start values.
  virtual void ApplyStart();
  // Whether the Goto now applying runs callbacks (false while a parent rewinds or runs back).
  bool firingCallbacks_ = true;

 private:
  friend class TweenManager;
  friend class Sequence;
  double duration_;
  double position_ = 0;
  int loopIndex_ = 0;
  bool started_ = false;
  bool completed_ = false;
  bool killed_ = false;
  bool playing_ = true;
  bool linked_ = false;
  bool nested_ = false;
  std::uint64_t birthFrame_ = 0;
  Handle<Node> link_;
};

namespace Detail {
inline float Mix(float a, float b, float t) { return a + (b - a) * t; }
inline Vec2 Mix(Vec2 a, Vec2 b, float t) { return {Mix(a.x, b.x, t), Mix(a.y, b.y, t)}; }
// Any colour with r, g, b, a channels; unclamped so Back easings and Incremental loops work.
template <class C>
requires requires(C c) {
  c.r;
  c.g;
  c.b;
  c.a;
}
C Mix(const C& a, const C& b, float t) {
  C out = a;
  out.r = Mix(a.r, b.r, t);
  out.g = Mix(a.g, b.g, t);
  out.b = Mix(a.b, b.b, t);
  out.a = Mix(a.a, b.a, t);
  return out;
}
}  // namespace Detail

// Animates a value of type T (float, Vec2, a colour) through a getter and a setter.
template <class T>
class ValueTween final : public Tween {
 public:
  ValueTween(std::function<T()> getter, std::function<void(const T&)> setter, T to, float duration)
      : Tween(duration), getter_(std::move(getter)), setter_(std::move(setter)), to_(to) {}

  // Starts from `value` (set at once) instead of the value found at the start.
  void From(const T& value) {
    from_ = value;
    setter_(value);
  }
  void SetRelative(bool relative) override { relative_ = relative; }
  const T& StartValue() const { return start_; }
  const T& EndValue() const { return end_; }

 protected:
  void Startup() override {
    start_ = from_ ? *from_ : getter_();
    end_ = to_;
    if constexpr (requires(T a, T b) { a + b; }) {
      if (relative_) end_ = start_ + to_;
    }
  }
  void Apply(float eased, int loop) override {
    float share = loopType == LoopType::Incremental ? eased + static_cast<float>(loop) : eased;
    setter_(Detail::Mix(start_, end_, share));
  }

 private:
  std::function<T()> getter_;
  std::function<void(const T&)> setter_;
  T to_;
  std::optional<T> from_;
  bool relative_ = false;
  T start_{}, end_{};
};

class TweenHandle {
 public:
  TweenHandle() = default;
  explicit TweenHandle(const std::shared_ptr<Tween>& tween) : tween_(tween) {}

  Tween* Get() const {
    auto locked = tween_.lock();
    return locked && !locked->IsKilled() ? locked.get() : nullptr;
  }
  std::shared_ptr<Tween> Lock() const { return tween_.lock(); }
  bool IsActive() const { return Get() != nullptr; }
  bool IsPlaying() const { return Get() && Get()->IsPlaying(); }
  bool IsComplete() const {
    auto locked = tween_.lock();
    return locked && locked->IsComplete();
  }

  TweenHandle& SetEase(Ease ease) {
    return Set([&](Tween& t) { t.ease = ease; });
  }
  TweenHandle& SetDelay(float seconds) {
    return Set([&](Tween& t) { t.delay = seconds; });
  }
  TweenHandle& SetLoops(int count, LoopType type = LoopType::Restart) {
    return Set([&](Tween& t) {
      t.loops = count;
      t.loopType = type;
    });
  }
  TweenHandle& SetAutoKill(bool autoKill) {
    return Set([&](Tween& t) { t.autoKill = autoKill; });
  }
  TweenHandle& SetUnscaled(bool unscaled = true) {
    return Set([&](Tween& t) { t.unscaled = unscaled; });
  }
  TweenHandle& SetTarget(const void* target) {
    return Set([&](Tween& t) { t.target = target; });
  }
  TweenHandle& SetLink(Node& node) {
    return Set([&](Tween& t) { t.Link(node); });
  }
  TweenHandle& OnStart(std::function<void()> f) {
    return Set([&](Tween& t) { t.onStart = std::move(f); });
  }
  TweenHandle& OnUpdate(std::function<void()> f) {
    return Set([&](Tween& t) { t.onUpdate = std::move(f); });
  }
  TweenHandle& OnStepComplete(std::function<void()> f) {
    return Set([&](Tween& t) { t.onStepComplete = std::move(f); });
  }
  TweenHandle& OnComplete(std::function<void()> f) {
    return Set([&](Tween& t) { t.onComplete = std::move(f); });
  }
  TweenHandle& OnKill(std::function<void()> f) {
    return Set([&](Tween& t) { t.onKill = std::move(f); });
  }
  // Typed: the value type must be the tween's (a float tween takes a float). Throws otherwise.
  template <class T>
  TweenHandle& From(const T& value) {
    return Set([&](Tween& t) {
      auto* typed = dynamic_cast<ValueTween<T>*>(&t);
      if (!typed) throw std::invalid_argument("From(): value type differs from the tween's");
      typed->From(value);
    });
  }
  TweenHandle& SetRelative(bool relative = true) {
    return Set([&](Tween& t) { t.SetRelative(relative); });
  }

  void Pause() {
    Set([](Tween& t) { t.Pause(); });
  }
  void Play() {
    Set([](Tween& t) { t.Play(); });
  }
  void Rewind() {
    Set([](Tween& t) { t.Rewind(); });
  }
  void Restart() {
    Set([](Tween& t) { t.Restart(); });
  }
  void Complete() {
    Set([](Tween& t) { t.Complete(); });
  }
  void Kill(bool complete = false) {
    Set([&](Tween& t) { t.Kill(complete); });
  }

 protected:
  template <class F>
  TweenHandle& Set(F&& edit) {
    if (Tween* t = Get()) edit(*t);
    return *this;
  }
  std::weak_ptr<Tween> tween_;
};

}  // namespace Engine
