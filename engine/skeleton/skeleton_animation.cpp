/*
 * Plays keyframed animations on a bone hierarchy and draws the result as tinted sprites. Each
 * frame OnUpdate advances the clock through Update, ApplyPose rebuilds the bone and slot poses
 * from the setup pose plus the current animation, and DrawBegin turns them into canvas quads.
 * Start switches animations, keeping a copy of the shown pose to blend from, and the queue
 * supplies the next one when the current ends. Poses, slots and sprites are parallel to the arrays
 * in data_, so SetData rebuilds them together.
 */
#include "engine/skeleton/skeleton_animation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace Engine {
namespace {

float Mix(float a, float b, float t) { return a + (b - a) * t; }
Vec2 Mix(Vec2 a, Vec2 b, float t) { return {Mix(a.x, b.x, t), Mix(a.y, b.y, t)}; }
Color Mix(const Color& a, const Color& b, float t) {
  return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t), Mix(a.a, b.a, t)};
}

// The track's value at `time`: the key before it eased towards the key after it.
template <class T>
T Sample(const std::vector<Keyframe<T>>& keys, float time) {
  // The keys must not be empty; ApplyPose checks that. The two early returns hold the end values
  // and leave upper_bound a result with a key on both sides.
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  auto next =
      std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe<T>& key) { return t < key.time; });
  const Keyframe<T>& from = *(next - 1);
  const float span = next->time - from.time;
  if (from.curve.step || span <= 0) return from.value;
  // Keys of 10 at 0 s and 30 at 2 s, sampled at 0.5 s, have progress 0.25, so a linear ease gives
  // 15.
  return Mix(from.value, next->value, Evaluate(from.curve.ease, (time - from.time) / span));
}

// Attachment indices cannot be blended, so the last key reached holds until the next; before the
// first key its value applies already.
int SampleStep(const std::vector<Keyframe<int>>& keys, float time) {
  int value = keys.front().value;
  for (const auto& key : keys) {
    if (key.time > time) break;
    value = key.value;
  }
  return value;
}

}  // namespace

void SkeletonAnimation::SetData(SkeletonDataPtr data) {
  data_ = std::move(data);
  sprites_.clear();
  if (data_) {
    for (const auto& attachment : data_->attachments)
      sprites_.push_back(SpriteLibrary::Shared().Get(attachment.sprite));
  }
  current_ = nullptr;
  queue_.clear();
  mixElapsed_ = mixDuration_ = 0;
  SetupPose();
}

void SkeletonAnimation::SetupPose() {
  bones_.clear();
  slots_.clear();
  if (!data_) return;
  for (const auto& bone : data_->bones) bones_.push_back({bone.position, bone.rotation, bone.scale});
  for (const auto& slot : data_->slots) slots_.push_back({slot.color, slot.attachment});
}

const AnimationData* SkeletonAnimation::Find(std::string_view name) const {
  const AnimationData* animation = data_ ? data_->FindAnimation(name) : nullptr;
  if (!animation) Log::Error("Skeleton: no animation \"{}\"{}", name, data_ ? "" : " (no skeleton loaded)");
  return animation;
}

bool SkeletonAnimation::SetAnimation(std::string_view name, bool loop) {
  const AnimationData* animation = Find(name);
  if (!animation) return false;
  queue_.clear();
  Start(animation, loop);
  return true;
}

bool SkeletonAnimation::AddAnimation(std::string_view name, bool loop) {
  const AnimationData* animation = Find(name);
  if (!animation) return false;
  // Nothing is left to wait for when no animation plays or the last one finished; otherwise Update
  // starts it when the current pass ends, even of a looping one.
  if (!current_ || completed_) {
    Start(animation, loop);
  } else {
    queue_.push_back({animation, loop});
  }
  return true;
}

void SkeletonAnimation::ClearAnimation() {
  current_ = nullptr;
  queue_.clear();
  mixElapsed_ = mixDuration_ = 0;
  SetupPose();
}

const std::string& SkeletonAnimation::CurrentAnimation() const {
  static const std::string none;
  return current_ ? current_->name : none;
}

void SkeletonAnimation::Start(const AnimationData* animation, bool loop) {
  // Mix from what is shown now, unless nothing was playing yet.
  mixFromBones_ = bones_;
  mixFromSlots_ = slots_;
  mixElapsed_ = 0;
  // Read before current_ is replaced: with nothing playing the duration is 0 and the new pose
  // shows without a blend.
  mixDuration_ = current_ ? defaultMix : 0;
  current_ = animation;
  loop_ = loop;
  completed_ = false;
  time_ = 0;
  ApplyPose();
}

void SkeletonAnimation::ApplyPose() {
  // Starting over from the setup pose returns whatever this animation has no keys for to its
  // resting value.
  SetupPose();
  if (!data_ || !current_) return;
  for (const auto& timeline : current_->bones) {
    const BoneData& setup = data_->bones[static_cast<std::size_t>(timeline.bone)];
    BonePose& pose = bones_[static_cast<std::size_t>(timeline.bone)];
    // Bone keys are relative to setup: 30 degrees with a key of 15 gives 45, and scale multiplies.
    // Slot keys below replace the value.
    if (!timeline.rotate.empty()) pose.rotation = setup.rotation + Sample(timeline.rotate, time_);
    if (!timeline.translate.empty()) pose.position = setup.position + Sample(timeline.translate, time_);
    if (!timeline.scale.empty()) pose.scale = setup.scale * Sample(timeline.scale, time_);
  }
  for (const auto& timeline : current_->slots) {
    SlotPose& pose = slots_[static_cast<std::size_t>(timeline.slot)];
    if (!timeline.color.empty()) pose.color = Sample(timeline.color, time_);
    if (!timeline.attachment.empty()) pose.attachment = SampleStep(timeline.attachment, time_);
  }
  // The target keeps animating while the source stays frozen. Halfway, 0.1 s into a 0.2 s mix, t
  // is 0.5, so rotations 20 and 60 show 40. Attachments switch at once.
  if (mixElapsed_ < mixDuration_ && mixFromBones_.size() == bones_.size()) {
    const float t = Evaluate(Ease::InOutSine, mixElapsed_ / mixDuration_);
    for (std::size_t i = 0; i < bones_.size(); ++i) {
      bones_[i].position = Mix(mixFromBones_[i].position, bones_[i].position, t);
      bones_[i].rotation = Mix(mixFromBones_[i].rotation, bones_[i].rotation, t);
      bones_[i].scale = Mix(mixFromBones_[i].scale, bones_[i].scale, t);
    }
    for (std::size_t i = 0; i < slots_.size(); ++i) slots_[i].color = Mix(mixFromSlots_[i].color, slots_[i].color, t);
  }
}

void SkeletonAnimation::Update(float seconds) {
  if (!current_ || seconds <= 0) return;
  if (completed_ && queue_.empty()) return;
  mixElapsed_ = std::min(mixElapsed_ + seconds, mixDuration_);
  time_ += seconds;
  const float duration = current_->duration;
  bool ended = false;
  if (time_ >= duration) {
    ended = true;
    // A looping duration of 2 with time_ at 2.2 wraps to 0.2. Zero length goes to the other
    // branch, since fmod by 0 gives NaN.
    if (loop_ && duration > 0) {
      time_ = std::fmod(time_, duration);
    } else {
      time_ = duration;
      completed_ = true;
    }
  }
  // Applied before Start, which copies the shown pose as its mix source.
  ApplyPose();
  if (!ended) return;
  const std::string name = current_->name;
  if (!queue_.empty()) {
    const Queued next = queue_.front();
    queue_.erase(queue_.begin());
    Start(next.animation, next.loop);
  }
  OnComplete.Raise(name);
}

void SkeletonAnimation::OnUpdate() { Update(GetScene().Time().deltaTime * timeScale); }

// Walks from the bone to its root, putting each parent's transform in front. An index outside the
// pose gives the identity.
Affine2 SkeletonAnimation::BoneWorld(int bone) const {
  Affine2 world;
  for (int i = bone; i >= 0 && static_cast<std::size_t>(i) < bones_.size();
       i = data_->bones[static_cast<std::size_t>(i)].parent) {
    const BonePose& pose = bones_[static_cast<std::size_t>(i)];
    world = Affine2::Compose(pose.position, pose.rotation, pose.scale) * world;
  }
  return world;
}

Affine2 SkeletonAnimation::SkeletonToCanvas() const {
  const Node* node = GetNode();
  const Rect rect = node->Rect().LocalRect();
  const Vec2 size = data_ ? data_->size : Vec2{1, 1};
  // Uniform fit: a 200 x 300 rect and a 100 x 100 skeleton give 2, not 3. The skeleton's origin
  // lands on the middle of the rect's bottom edge.
  const float fit = std::min(rect.width / size.x, rect.height / size.y);
  return node->Rect().LocalToWorld() * Affine2::Compose({rect.x + rect.width / 2, rect.y}, 0, {fit, fit});
}

void SkeletonAnimation::DrawBegin(DrawContext& context) {
  if (!data_ || slots_.size() != data_->slots.size()) return;
  const Affine2 toCanvas = SkeletonToCanvas();
  std::vector<Affine2> worlds(bones_.size());
  for (std::size_t i = 0; i < bones_.size(); ++i) {
    const int parent = data_->bones[i].parent;
    const BonePose& pose = bones_[i];
    const Affine2 local = Affine2::Compose(pose.position, pose.rotation, pose.scale);
    // Reads the parent's finished result, so data_ must list parents before their children.
    worlds[i] = parent >= 0 ? worlds[static_cast<std::size_t>(parent)] * local : local;
  }
  for (std::size_t s = 0; s < slots_.size(); ++s) {
    const SlotPose& slot = slots_[s];
    if (slot.attachment < 0) continue;
    const auto index = static_cast<std::size_t>(slot.attachment);
    const AttachmentData& attachment = data_->attachments[index];
    if (!sprites_[index]) continue;
    Color tint = slot.color * color;
    tint.a *= context.alpha;
    if (tint.a <= 0) continue;
    const Affine2 map = toCanvas * worlds[static_cast<std::size_t>(data_->slots[s].bone)] *
                        Affine2::Compose(attachment.position, attachment.rotation, {1, 1});
    const float hw = attachment.size.x / 2, hh = attachment.size.y / 2;
    const std::array<Vec2, 4> corners = {map.Apply({-hw, -hh}), map.Apply({-hw, hh}), map.Apply({hw, hh}),
                                         map.Apply({hw, -hh})};
    context.renderer.DrawSprite(sprites_[index], context.scaler.ToScreen(corners), tint);
  }
}

}  // namespace Engine
