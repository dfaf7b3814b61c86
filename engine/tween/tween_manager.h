// TweenManager: the scene system that owns and advances every running tween, once per frame
// after the components' updates and routines. One per scene: TweenManager::Of(scene).
// Controls by target act on the top-level tweens whose target is the given object (a node or
// a widget; tweens.h sets it), as a view's "stop the animations running on me" needs.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "engine/scene/scene.h"
#include "engine/tween/sequence.h"
#include "engine/tween/tween.h"

namespace Engine {

class TweenManager final : public ISceneSystem {
 public:
  explicit TweenManager(Scene& scene) : scene_(scene) {}
  static TweenManager& Of(Scene& scene) { return scene.System<TweenManager>(); }

  // Takes a new tween; it first advances in the next frame.
  TweenHandle Add(std::shared_ptr<Tween> tween);
  SequenceHandle NewSequence();
  // Removes a tween from the list without killing it (a sequence adopted it).
  void Detach(Tween& tween);

  void Update(Scene& scene) override;
  void OnNodeDestroyed(Node& node) override;
  // 0 while any tween plays (its delay included) on a node in view or on none.
  std::optional<double> NextFrameIn() const override;

  // By target; each returns how many tweens it affected.
  std::size_t Kill(const void* target, bool complete = false);
  std::size_t Pause(const void* target);
  std::size_t Play(const void* target);
  std::size_t Rewind(const void* target);
  std::size_t Restart(const void* target);
  std::size_t Complete(const void* target);
  bool IsTweening(const void* target) const;

  std::size_t KillAll(bool complete = false);
  std::size_t ActiveCount() const;
  // Playing tweens that will end by themselves (endless loops left out).
  std::size_t FiniteActiveCount() const;

 private:
  template <class F>
  std::size_t ForTarget(const void* target, F&& action);
  void Sweep();

  Scene& scene_;
  std::vector<std::shared_ptr<Tween>> tweens_;
  int walking_ = 0;
};

}  // namespace Engine
