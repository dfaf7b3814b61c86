/*
 * Keeps the scene's list of top-level tweens, advances them once per update and applies bulk
 * actions by target. Callbacks may add, kill or detach tweens while the list is being walked, so
 * walks raise walking_ and leave the slots in place until Sweep removes the empty and killed ones.
 * Node destruction marks tweens killed without running their callbacks.
 */
#include "engine/tween/tween_manager.h"

#include <cmath>

#include <algorithm>

namespace Engine {

TweenHandle TweenManager::Add(std::shared_ptr<Tween> tween) {
  // Update compares this stamp with the current frame: a tween added in frame 10 is passed over in
  // frame 10 and first advances in frame 11.
  tween->birthFrame_ = scene_.Time().frameCount;
  tweens_.push_back(tween);
  return TweenHandle(tween);
}

SequenceHandle TweenManager::NewSequence() {
  auto sequence = std::make_shared<Sequence>();
  Add(sequence);
  return SequenceHandle(sequence, this);
}

// Drops only the manager's reference, so a caller that wants to keep the tween must hold its own
// shared_ptr. A tween not in the list is ignored.
void TweenManager::Detach(Tween& tween) {
  auto it = std::find_if(tweens_.begin(), tweens_.end(), [&](const auto& t) { return t.get() == &tween; });
  if (it == tweens_.end()) return;
  if (walking_ > 0) {
    // Mid-walk the slot stays (the walk counts on it); the sweep drops it.
    it->reset();
  } else {
    tweens_.erase(it);
  }
}

void TweenManager::Update(Scene& scene) {
  const FrameTime& time = scene.Time();
  ++walking_;
  // Tweens that callbacks append lie beyond this count and wait for the next update. Indexing is
  // used because an append can reallocate the vector and invalidate iterators.
  const std::size_t count = tweens_.size();
  for (std::size_t i = 0; i < count; ++i) {
    std::shared_ptr<Tween> tween = tweens_[i];  // kept alive through its own callbacks
    if (!tween || tween->killed_) continue;
    if (!tween->IsLinkAlive()) {
      // Set directly rather than through Kill, so that onKill does not run for a node that is
      // gone.
      tween->killed_ = true;
      continue;
    }
    if (tween->birthFrame_ >= time.frameCount) continue;
    double delta = tween->unscaled ? time.unscaledDeltaTime : time.deltaTime;
    scene.Guard("tween", "a tween callback", [&] { tween->Advance(delta); });
    // completed_ is tested again after the advance because a callback may have rewound the tween,
    // which then stays in the list.
    if (tween->completed_ && tween->autoKill && !tween->killed_) tween->Kill();
  }
  --walking_;
  Sweep();
}

void TweenManager::Sweep() {
  // Walks can nest: a Kill by target from a callback inside Update takes walking_ from 1 to 2 and
  // back to 1, so this returns and the outer walk sweeps at its end.
  if (walking_ > 0) return;
  std::erase_if(tweens_, [](const auto& t) { return !t || t->killed_; });
}

void TweenManager::OnNodeDestroyed(Node& node) {
  for (auto& tween : tweens_) {
    if (!tween) continue;
    if ((tween->linked_ && tween->link_.Get() == &node) || tween->target == &node) {
      tween->killed_ = true;  // silently: its callbacks may reach into the dying views
      continue;
    }
    // A sequence not tied to the node itself stays in the list and is only told to forget the
    // node.
    if (auto* sequence = dynamic_cast<Sequence*>(tween.get())) sequence->ForgetNode(node);
  }
}

template <class F>
std::size_t TweenManager::ForTarget(const void* target, F&& action) {
  // Matches are collected first, since an action can run callbacks that change tweens_; the shared
  // pointers keep each tween alive until the end. The result counts matches, so Complete includes
  // an endless tween although it leaves it unchanged.
  std::vector<std::shared_ptr<Tween>> matching;
  for (const auto& tween : tweens_)
    if (tween && !tween->killed_ && tween->target == target) matching.push_back(tween);
  ++walking_;
  for (const auto& tween : matching) action(*tween);
  --walking_;
  Sweep();
  return matching.size();
}

std::size_t TweenManager::Kill(const void* target, bool complete) {
  return ForTarget(target, [complete](Tween& t) { t.Kill(complete); });
}
std::size_t TweenManager::Pause(const void* target) {
  return ForTarget(target, [](Tween& t) { t.Pause(); });
}
std::size_t TweenManager::Play(const void* target) {
  return ForTarget(target, [](Tween& t) { t.Play(); });
}
std::size_t TweenManager::Rewind(const void* target) {
  return ForTarget(target, [](Tween& t) { t.Rewind(); });
}
std::size_t TweenManager::Restart(const void* target) {
  return ForTarget(target, [](Tween& t) { t.Restart(); });
}
std::size_t TweenManager::Complete(const void* target) {
  return ForTarget(target, [](Tween& t) { t.Complete(); });
}

bool TweenManager::IsTweening(const void* target) const {
  return std::any_of(tweens_.begin(), tweens_.end(),
                     [&](const auto& t) { return t && !t->killed_ && t->target == target && t->IsPlaying(); });
}

std::size_t TweenManager::KillAll(bool complete) {
  // Works on a copy, so tweens added by onKill callbacks survive. The killed_ test in the loop
  // leaves out those an earlier callback has already killed.
  auto all = tweens_;
  ++walking_;
  std::size_t killed = 0;
  for (const auto& tween : all)
    if (tween && !tween->killed_) {
      tween->Kill(complete);
      ++killed;
    }
  --walking_;
  Sweep();
  return killed;
}

std::size_t TweenManager::ActiveCount() const {
  return static_cast<std::size_t>(
      std::count_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return t && !t->killed_; }));
}

std::optional<double> TweenManager::NextFrameIn() const {
  // A tween on a node out of view (inactive) moves nothing anyone sees: it needs no frame of its
  // own and goes on from where it was when frames come.
  const bool playing = std::any_of(tweens_.begin(), tweens_.end(), [](const auto& t) {
    if (!t || t->killed_ || !t->IsPlaying()) return false;
    const Node* link = t->link_.Get();
    return !t->linked_ || (link && link->ActiveInHierarchy());
  });
  return playing ? std::optional<double>(0.0) : std::nullopt;
}

std::size_t TweenManager::FiniteActiveCount() const {
  return static_cast<std::size_t>(std::count_if(tweens_.begin(), tweens_.end(), [](const auto& t) {
    // Endless loops have an infinite FullDuration, which isfinite filters out.
    return t && t->IsPlaying() && std::isfinite(t->FullDuration());
  }));
}

}  // namespace Engine
