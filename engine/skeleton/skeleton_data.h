// SkeletonData: an authored skeletal character, read from JSON — a bone hierarchy, slots that
// hang sprite attachments on bones in draw order, and named animations of keyframed tracks.
//
// The JSON (units are the skeleton's own; y grows upwards, angles in degrees anticlockwise):
//   { "size": [w, h],                         the box the character is authored in; its origin
//                                             (0, 0) sits at the bottom centre of the box
//     "bones": [ {"name", "parent"?, "x"?, "y"?, "rotation"?, "scaleX"?, "scaleY"?} ],
//                                             parents come before their children
//     "attachments": { name: {"sprite", "x"?, "y"?, "width", "height", "rotation"?} },
//                                             a sprite placed in its bone's space by its centre
//     "slots": [ {"name", "bone", "attachment"? (null: empty), "color"? ("RRGGBBAA")} ],
//                                             listed back to front
//     "animations": { name: { "duration"?,
//         "bones": { bone: { "rotate":    [ {"time", "angle", "ease"?} ],
//                            "translate": [ {"time", "x", "y", "ease"?} ],
//                            "scale":     [ {"time", "x", "y", "ease"?} ] } },
//         "slots": { slot: { "color":      [ {"time", "color", "ease"?} ],
//                            "attachment": [ {"time", "name" (null: empty)} ] } } } } }
// Bone tracks are relative to the bone's setup pose (angles and offsets added, scales
// multiplied); slot colours replace the setup colour. A key's ease shapes the way to the next
// key (any name of engine/tween/ease.h, "Step" holds the value; Linear when absent). Before
// the first key a track holds the first value, after the last one the last value. An
// animation lasts its "duration", else until its last key.
//
// Parse() checks everything it reads and throws SkeletonDataError naming the place (a bone
// with an unknown parent, keys out of time order, a colour that is not hex, …); nothing
// half-read is ever returned.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/color.h"
#include "engine/scene/vec2.h"
#include "engine/tween/ease.h"

namespace Engine {

class SkeletonDataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct BoneData {
  std::string name;
  int parent = -1;
  Vec2 position;
  float rotation = 0;
  Vec2 scale{1, 1};
};

struct AttachmentData {
  std::string name;
  std::string sprite;
  Vec2 position;
  Vec2 size;
  float rotation = 0;
};

struct SlotData {
  std::string name;
  int bone = 0;
  int attachment = -1;  // index in attachments, -1: empty
  Color color = Color::White();
};

// How a key moves on to the next one.
struct KeyCurve {
  bool step = false;
  Ease ease = Ease::Linear;
};

template <class T>
struct Keyframe {
  float time = 0;
  T value{};
  KeyCurve curve;
};

struct BoneTimeline {
  int bone = 0;
  std::vector<Keyframe<float>> rotate;
  std::vector<Keyframe<Vec2>> translate;
  std::vector<Keyframe<Vec2>> scale;
};

struct SlotTimeline {
  int slot = 0;
  std::vector<Keyframe<Color>> color;
  std::vector<Keyframe<int>> attachment;  // attachment index, -1 empty; always stepped
};

struct AnimationData {
  std::string name;
  float duration = 0;
  std::vector<BoneTimeline> bones;
  std::vector<SlotTimeline> slots;
};

class SkeletonData {
 public:
  static std::shared_ptr<const SkeletonData> Parse(std::string_view json);
  // Reads and parses a file; the error names the file.
  static std::shared_ptr<const SkeletonData> Load(const std::filesystem::path& file);

  Vec2 size{100, 100};
  std::vector<BoneData> bones;
  std::vector<AttachmentData> attachments;
  std::vector<SlotData> slots;
  std::vector<AnimationData> animations;

  int FindBone(std::string_view name) const;
  int FindSlot(std::string_view name) const;
  int FindAttachment(std::string_view name) const;
  const AnimationData* FindAnimation(std::string_view name) const;
};

using SkeletonDataPtr = std::shared_ptr<const SkeletonData>;

// Keeps each skeleton file parsed once per process; a file that fails to load is logged once
// and gives nullptr. Relative names are found in the library's folder (<assets>/skeletons of
// the source tree unless set).
class SkeletonLibrary {
 public:
  static SkeletonLibrary& Shared();
  void SetFolder(std::filesystem::path folder) { folder_ = std::move(folder); }
  const std::filesystem::path& Folder() const { return folder_; }
  SkeletonDataPtr Get(const std::filesystem::path& file);
  void Clear() { loaded_.clear(); }

 private:
  std::filesystem::path folder_;
  std::map<std::filesystem::path, SkeletonDataPtr> loaded_;
};

}  // namespace Engine
