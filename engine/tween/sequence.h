// Sequence: tweens and callbacks on one timeline. Append puts a tween after everything so far,
// Join runs it alongside the last appended one, Insert places it at a time; intervals and
// callbacks take their places likewise. The sequence is itself a tween (delay, loops, ease:
// Linear unless set, callbacks) and owns its children: they leave the manager's list and
// are driven only by the sequence. Children start (read their start values) when the
// timeline reaches them. Build the sequence before it first advances (the next frame).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/tween/tween.h"

namespace Engine {

class Sequence final : public Tween {
 public:
  Sequence() : Tween(0) { ease = Ease::Linear; }

  void Insert(double at, std::shared_ptr<Tween> tween);
  void InsertCallback(double at, std::function<void()> callback);
  void Append(std::shared_ptr<Tween> tween) {
    lastStart_ = length_;
    Insert(lastStart_, std::move(tween));
  }
  void Join(std::shared_ptr<Tween> tween) { Insert(lastStart_, std::move(tween)); }
  void AppendInterval(double seconds) { length_ += std::max(0.0, seconds); }
  void AppendCallback(std::function<void()> callback) { InsertCallback(length_, std::move(callback)); }

  double Duration() const override { return length_; }
  std::size_t ChildCount() const { return items_.size(); }
  // Marks children linked to the node as dead so the timeline skips them.
  void ForgetNode(const Node& node);

 protected:
  void Startup() override {}
  void Apply(float eased, int loop) override;
  void OnLoopChanged() override;
  void ApplyStart() override;

 private:
  // A tween or a callback at its place; played in the order they were added.
  struct Item {
    double at;
    std::shared_ptr<Tween> tween;
    std::function<void()> call;
    bool fired = false;
  };
  void ResetCallbacks();
  void Play(double inner, bool forwards);

  std::vector<Item> items_;
  double length_ = 0;
  double lastStart_ = 0;
  double inner_ = -1;  // timeline position last played; -1 before the first
};

class SequenceHandle : public TweenHandle {
 public:
  SequenceHandle() = default;
  explicit SequenceHandle(const std::shared_ptr<Sequence>& sequence, TweenManager* manager)
      : TweenHandle(sequence), manager_(manager) {}

  SequenceHandle& Append(const TweenHandle& tween);
  SequenceHandle& Join(const TweenHandle& tween);
  SequenceHandle& Insert(double at, const TweenHandle& tween);
  SequenceHandle& AppendInterval(double seconds);
  SequenceHandle& AppendCallback(std::function<void()> callback);
  SequenceHandle& InsertCallback(double at, std::function<void()> callback);

 private:
  Sequence* Typed() const { return static_cast<Sequence*>(Get()); }
  std::shared_ptr<Tween> Adopt(const TweenHandle& tween);
  TweenManager* manager_ = nullptr;
};

}  // namespace Engine
