// SkeletonAnimation: draws and plays a skeletal character (skeleton_data.h) on a node.
//
// The authored box is fitted into the node's rectangle (uniformly, its bottom centre on the
// rectangle's bottom centre), so a character keeps its shape in a button or a pop-up.
//
// Contract:
// - SetAnimation(name, loop) starts an animation from its beginning; AddAnimation queues one to
//   start when the current one completes (at once when nothing plays or the current one
//   loops: it takes over at the end of the running loop). An unknown name changes nothing,
//   returns false and is logged.
// - One animation following another is mixed: for defaultMix seconds the pose moves from the
//   pose shown at the change to the new animation's, so nothing jumps; attachments switch at
//   once.
// - OnComplete(name) is raised when an animation played once reaches its end, and at the end
//   of every loop of a looping one. It is raised after the pose of that frame is applied;
//   a handler may start another animation.
// - Time is the scene's scaled frame time times timeScale; Update(seconds) advances by hand.
// - No data, or data without the named animation: the setup pose (or nothing) is drawn and
//   nothing fails.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/event.h"
#include "engine/render/canvas_element.h"
#include "engine/skeleton/skeleton_data.h"

namespace Engine {

class SkeletonAnimation : public CanvasElement {
 public:
  struct BonePose {
    Vec2 position;
    float rotation = 0;
    Vec2 scale{1, 1};
  };
  struct SlotPose {
    Color color = Color::White();
    int attachment = -1;
  };

  float timeScale = 1;
  float defaultMix = 0.2f;
  // Multiplies every slot's colour (fades the whole character).
  Color color = Color::White();
  Common::Event<const std::string&> OnComplete;

  void SetData(SkeletonDataPtr data);
  const SkeletonDataPtr& Data() const { return data_; }

  bool SetAnimation(std::string_view name, bool loop);
  bool AddAnimation(std::string_view name, bool loop);
  // Back to the setup pose, nothing playing or queued.
  void ClearAnimation();

  // The playing animation's name; empty when none.
  const std::string& CurrentAnimation() const;
  bool IsLooping() const { return loop_; }
  // An animation played once has not reached its end yet.
  bool IsPlayingOnce() const { return current_ && !loop_ && !completed_; }
  // Seconds into the current loop.
  float AnimationTime() const { return time_; }
  bool IsMixing() const { return mixElapsed_ < mixDuration_; }

  void Update(float seconds);

  const std::vector<BonePose>& Bones() const { return bones_; }
  const std::vector<SlotPose>& Slots() const { return slots_; }
  // A bone's transform in skeleton space (parents applied).
  Affine2 BoneWorld(int bone) const;
  // Skeleton space → canvas.
  Affine2 SkeletonToCanvas() const;

  void OnUpdate() override;
  void DrawBegin(DrawContext& context) override;
  std::string TypeName() const override { return "SkeletonAnimation"; }

 private:
  struct Queued {
    const AnimationData* animation = nullptr;
    bool loop = false;
  };
  const AnimationData* Find(std::string_view name) const;
  void Start(const AnimationData* animation, bool loop);
  void SetupPose();
  void ApplyPose();

  SkeletonDataPtr data_;
  std::vector<SpritePtr> sprites_;
  const AnimationData* current_ = nullptr;
  bool loop_ = false;
  bool completed_ = false;
  float time_ = 0;
  std::vector<Queued> queue_;
  std::vector<BonePose> bones_, mixFromBones_;
  std::vector<SlotPose> slots_, mixFromSlots_;
  float mixElapsed_ = 0, mixDuration_ = 0;
};

}  // namespace Engine
