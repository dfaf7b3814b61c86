/*
 * Turns JSON text into a SkeletonData whose parts refer to each other by list index, and keeps the
 * results by file path. Parse reads bones, attachments, slots and animations in that order,
 * because slots look up bones and attachments, and animations look up all three. The small readers
 * carry a path such as bones[2].x with them, so the error that ends a parse names the exact place.
 * Load puts the file name in front of that error; the library's Get catches it, logs it and
 * remembers the failure as a null entry.
 */
#include "engine/skeleton/skeleton_data.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace Engine {
namespace {

using nlohmann::json;

// Being noreturn, it lets ParseCurve end on a call to it without returning a value.
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
  throw SkeletonDataError(where + ": " + what);
}

// The result refers into object, so it lasts only as long as the parsed document; Parse keeps root
// until it returns.
const json& Member(const json& object, const char* key, const std::string& where) {
  auto it = object.find(key);
  if (it == object.end()) Fail(where, std::string("missing \"") + key + "\"");
  return *it;
}

float Number(const json& value, const std::string& where) {
  if (!value.is_number()) Fail(where, "not a number");
  const double number = value.get<double>();
  // The range is checked on the double, before narrowing, so the float is finite and at most 1e7
  // in size.
  if (!std::isfinite(number) || std::fabs(number) > 1e7) Fail(where, "out of range");
  return static_cast<float>(number);
}

// Only an absent key gives the fallback; a key that is present but null goes to Number and fails.
float OptionalNumber(const json& object, const char* key, float fallback, const std::string& where) {
  auto it = object.find(key);
  return it == object.end() ? fallback : Number(*it, where + "." + key);
}

std::string Text(const json& value, const std::string& where) {
  if (!value.is_string() || value.get_ref<const std::string&>().empty()) Fail(where, "not a name");
  return value.get<std::string>();
}

Color ParseColor(const json& value, const std::string& where) {
  if (!value.is_string()) Fail(where, "a colour is \"RRGGBB\" or \"RRGGBBAA\"");
  std::string hex = value.get<std::string>();
  // Six digits get full alpha: "ff8000" becomes "ff8000ff" and is read as 0xff8000ff.
  if (hex.size() == 6) hex += "ff";
  // With length and digits checked first, stoul below cannot throw, and eight hex digits fit in 32
  // bits.
  if (hex.size() != 8 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
    Fail(where, "a colour is \"RRGGBB\" or \"RRGGBBAA\", not \"" + value.get<std::string>() + "\"");
  }
  return Color::Rgba(static_cast<std::uint32_t>(std::stoul(hex, nullptr, 16)));
}

KeyCurve ParseCurve(const json& key, const std::string& where) {
  KeyCurve curve;
  auto it = key.find("ease");
  if (it == key.end()) return curve;
  const std::string name = Text(*it, where + ".ease");
  // Step is not an Ease value, so it is matched before the search and kept as a flag.
  if (name == "Step") {
    curve.step = true;
    return curve;
  }
  // The search relies on InOutBounce being the last enumerator; a value added after it would not
  // be found.
  for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
    if (EaseName(static_cast<Ease>(i)) == name) {
      curve.ease = static_cast<Ease>(i);
      return curve;
    }
  }
  Fail(where + ".ease", "unknown easing \"" + name + "\"");
}

// The caller's read turns one key object into a value, while time, order and easing are checked
// here alike for every kind of track.
template <class T, class ReadValue>
std::vector<Keyframe<T>> ParseKeys(const json& list, const std::string& where, ReadValue read) {
  if (!list.is_array() || list.empty()) Fail(where, "a track is a non-empty list of keys");
  std::vector<Keyframe<T>> keys;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string at = where + "[" + std::to_string(i) + "]";
    const json& key = list[i];
    if (!key.is_object()) Fail(at, "a key is an object");
    Keyframe<T> frame;
    frame.time = OptionalNumber(key, "time", 0, at);
    if (frame.time < 0) Fail(at + ".time", "negative");
    // Equal times pass, so 0, 0.5, 0.5 is accepted. A key without a time counts as 0 and fails
    // after one at 0.5.
    if (!keys.empty() && frame.time < keys.back().time) Fail(at + ".time", "keys must be in time order");
    frame.value = read(key, at);
    frame.curve = ParseCurve(key, at);
    keys.push_back(frame);
  }
  return keys;
}

Vec2 ReadPair(const json& key, const std::string& at, float fallback) {
  return {OptionalNumber(key, "x", fallback, at), OptionalNumber(key, "y", fallback, at)};
}

// An absent track counts as 0, so it never lengthens the animation when Parse takes the maximum.
template <class T>
float LastTime(const std::vector<Keyframe<T>>& keys) {
  return keys.empty() ? 0 : keys.back().time;
}

}  // namespace

// While Parse is running this sees only the bones read so far, which its checks for duplicates and
// for parent order depend on.
int SkeletonData::FindBone(std::string_view name) const {
  for (std::size_t i = 0; i < bones.size(); ++i)
    if (bones[i].name == name) return static_cast<int>(i);
  return -1;
}
int SkeletonData::FindSlot(std::string_view name) const {
  for (std::size_t i = 0; i < slots.size(); ++i)
    if (slots[i].name == name) return static_cast<int>(i);
  return -1;
}
int SkeletonData::FindAttachment(std::string_view name) const {
  for (std::size_t i = 0; i < attachments.size(); ++i)
    if (attachments[i].name == name) return static_cast<int>(i);
  return -1;
}
// The pointer leads into the animations list, so a caller must keep the SkeletonData alive while
// using it.
const AnimationData* SkeletonData::FindAnimation(std::string_view name) const {
  for (const auto& animation : animations)
    if (animation.name == name) return &animation;
  return nullptr;
}

std::shared_ptr<const SkeletonData> SkeletonData::Parse(std::string_view text) {
  json root;
  try {
    root = json::parse(text);
  } catch (const json::exception& e) {
    // The JSON library's exception is turned into SkeletonDataError, the one type that Load and
    // Get catch.
    throw SkeletonDataError(std::string("not JSON: ") + e.what());
  }
  if (!root.is_object()) Fail("skeleton", "the document is an object");
  auto data = std::make_shared<SkeletonData>();

  // Without a size the box keeps its default of 100 by 100.
  if (auto it = root.find("size"); it != root.end()) {
    if (!it->is_array() || it->size() != 2) Fail("size", "[width, height]");
    data->size = {Number((*it)[0], "size[0]"), Number((*it)[1], "size[1]")};
    if (data->size.x <= 0 || data->size.y <= 0) Fail("size", "must be positive");
  }

  const json& bones = Member(root, "bones", "skeleton");
  if (!bones.is_array() || bones.empty()) Fail("bones", "a non-empty list");
  for (std::size_t i = 0; i < bones.size(); ++i) {
    const std::string at = "bones[" + std::to_string(i) + "]";
    const json& bone = bones[i];
    if (!bone.is_object()) Fail(at, "a bone is an object");
    BoneData b;
    b.name = Text(Member(bone, "name", at), at + ".name");
    if (data->FindBone(b.name) >= 0) Fail(at, "a second bone named \"" + b.name + "\"");
    // A null parent counts as absent. The first bone can name no parent, since the list is still
    // empty, and every later one must, so there is exactly one root.
    if (auto parent = bone.find("parent"); parent != bone.end() && !parent->is_null()) {
      b.parent = data->FindBone(Text(*parent, at + ".parent"));
      if (b.parent < 0) Fail(at + ".parent", "\"" + parent->get<std::string>() + "\" is not an earlier bone");
    } else if (i > 0) {
      Fail(at, "only the first bone has no parent");
    }
    b.position = {OptionalNumber(bone, "x", 0, at), OptionalNumber(bone, "y", 0, at)};
    b.rotation = OptionalNumber(bone, "rotation", 0, at);
    b.scale = {OptionalNumber(bone, "scaleX", 1, at), OptionalNumber(bone, "scaleY", 1, at)};
    // Added only after its own parent lookup, so a bone cannot be its own parent and a parent's
    // index is always lower than its child's. One pass in list order can therefore apply parents
    // first.
    data->bones.push_back(b);
  }

  if (auto list = root.find("attachments"); list != root.end()) {
    if (!list->is_object()) Fail("attachments", "an object of named attachments");
    // The library's default object keeps its keys sorted, so attachment indices follow the names'
    // order, not the order in the file.
    for (const auto& [name, item] : list->items()) {
      const std::string at = "attachments." + name;
      if (!item.is_object()) Fail(at, "an attachment is an object");
      AttachmentData a;
      a.name = name;
      a.sprite = Text(Member(item, "sprite", at), at + ".sprite");
      a.position = {OptionalNumber(item, "x", 0, at), OptionalNumber(item, "y", 0, at)};
      a.size = {Number(Member(item, "width", at), at + ".width"), Number(Member(item, "height", at), at + ".height")};
      a.rotation = OptionalNumber(item, "rotation", 0, at);
      data->attachments.push_back(a);
    }
  }

  // Null gives -1, the empty slot; a name must already be in data->attachments, so this is of use
  // only after the block above.
  auto attachmentIndex = [&data](const json& value, const std::string& at) {
    if (value.is_null()) return -1;
    const std::string name = Text(value, at);
    const int index = data->FindAttachment(name);
    if (index < 0) Fail(at, "no attachment named \"" + name + "\"");
    return index;
  };

  const json& slots = Member(root, "slots", "skeleton");
  if (!slots.is_array()) Fail("slots", "a list");
  for (std::size_t i = 0; i < slots.size(); ++i) {
    const std::string at = "slots[" + std::to_string(i) + "]";
    const json& slot = slots[i];
    if (!slot.is_object()) Fail(at, "a slot is an object");
    SlotData s;
    s.name = Text(Member(slot, "name", at), at + ".name");
    if (data->FindSlot(s.name) >= 0) Fail(at, "a second slot named \"" + s.name + "\"");
    const std::string bone = Text(Member(slot, "bone", at), at + ".bone");
    s.bone = data->FindBone(bone);
    if (s.bone < 0) Fail(at + ".bone", "no bone named \"" + bone + "\"");
    if (auto a = slot.find("attachment"); a != slot.end()) s.attachment = attachmentIndex(*a, at + ".attachment");
    if (auto c = slot.find("color"); c != slot.end()) s.color = ParseColor(*c, at + ".color");
    // The order of the list is kept, as it is the draw order.
    data->slots.push_back(s);
  }

  if (auto list = root.find("animations"); list != root.end()) {
    if (!list->is_object()) Fail("animations", "an object of named animations");
    for (const auto& [name, item] : list->items()) {
      const std::string at = "animations." + name;
      if (!item.is_object()) Fail(at, "an animation is an object");
      AnimationData animation;
      animation.name = name;
      // Collects the latest key time over all bone and slot tracks of this animation.
      float end = 0;
      if (auto bonesTracks = item.find("bones"); bonesTracks != item.end()) {
        if (!bonesTracks->is_object()) Fail(at + ".bones", "an object of bones");
        for (const auto& [bone, tracks] : bonesTracks->items()) {
          const std::string bat = at + ".bones." + bone;
          BoneTimeline timeline;
          timeline.bone = data->FindBone(bone);
          if (timeline.bone < 0) Fail(bat, "no such bone");
          if (!tracks.is_object()) Fail(bat, "an object of tracks");
          for (const auto& [kind, keys] : tracks.items()) {
            const std::string kat = bat + "." + kind;
            if (kind == "rotate") {
              timeline.rotate = ParseKeys<float>(
                  keys, kat, [](const json& k, const std::string& a) { return OptionalNumber(k, "angle", 0, a); });
            } else if (kind == "translate") {
              timeline.translate =
                  ParseKeys<Vec2>(keys, kat, [](const json& k, const std::string& a) { return ReadPair(k, a, 0); });
            } else if (kind == "scale") {
              // The fallback is 1 here and 0 for translate, so a missing x or y leaves that axis
              // at its setup value.
              timeline.scale =
                  ParseKeys<Vec2>(keys, kat, [](const json& k, const std::string& a) { return ReadPair(k, a, 1); });
            } else {
              Fail(kat, "unknown track (rotate, translate, scale)");
            }
          }
          // Must come before the timeline is moved away. With rotate ending at 0.5 and translate
          // at 0.8, end becomes 0.8.
          end = std::max({end, LastTime(timeline.rotate), LastTime(timeline.translate), LastTime(timeline.scale)});
          animation.bones.push_back(std::move(timeline));
        }
      }
      if (auto slotTracks = item.find("slots"); slotTracks != item.end()) {
        if (!slotTracks->is_object()) Fail(at + ".slots", "an object of slots");
        for (const auto& [slot, tracks] : slotTracks->items()) {
          const std::string sat = at + ".slots." + slot;
          SlotTimeline timeline;
          timeline.slot = data->FindSlot(slot);
          if (timeline.slot < 0) Fail(sat, "no such slot");
          if (!tracks.is_object()) Fail(sat, "an object of tracks");
          for (const auto& [kind, keys] : tracks.items()) {
            const std::string kat = sat + "." + kind;
            if (kind == "color") {
              // Unlike the bone tracks, a colour key has no fallback: leaving out the colour is an
              // error.
              timeline.color = ParseKeys<Color>(keys, kat, [](const json& k, const std::string& a) {
                return ParseColor(Member(k, "color", a), a + ".color");
              });
            } else if (kind == "attachment") {
              // The name must be present, but may be null to empty the slot from that key on.
              timeline.attachment = ParseKeys<int>(keys, kat, [&](const json& k, const std::string& a) {
                return attachmentIndex(Member(k, "name", a), a + ".name");
              });
            } else {
              Fail(kat, "unknown track (color, attachment)");
            }
          }
          end = std::max({end, LastTime(timeline.color), LastTime(timeline.attachment)});
          animation.slots.push_back(std::move(timeline));
        }
      }
      // With the last key at 0.8, a duration of 2 gives 2 and none gives 0.8. One shorter than the
      // last key is accepted too, and an animation without tracks or duration lasts 0.
      animation.duration = OptionalNumber(item, "duration", end, at);
      if (animation.duration < 0) Fail(at + ".duration", "negative");
      data->animations.push_back(std::move(animation));
    }
  }
  return data;
}

std::shared_ptr<const SkeletonData> SkeletonData::Load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw SkeletonDataError(file.string() + ": cannot be read");
  std::ostringstream text;
  text << in.rdbuf();
  try {
    return Parse(text.str());
  } catch (const SkeletonDataError& e) {
    // The place inside the document is kept after the file name, as in "hero.json:
    // bones[2].parent: ...".
    throw SkeletonDataError(file.string() + ": " + e.what());
  }
}

SkeletonLibrary& SkeletonLibrary::Shared() {
  static SkeletonLibrary library;
  // Checked on each call, so setting an empty folder brings the default back the next time Shared
  // is called.
  if (library.folder_.empty()) library.folder_ = std::filesystem::path(LUMIVAR_SOURCE_DIR) / "assets" / "skeletons";
  return library;
}

SkeletonDataPtr SkeletonLibrary::Get(const std::filesystem::path& name) {
  // The resolved path is the key, so after SetFolder the same relative name leads to a different
  // entry.
  const std::filesystem::path file = name.is_absolute() ? name : folder_ / name;
  auto it = loaded_.find(file);
  if (it != loaded_.end()) return it->second;
  SkeletonDataPtr data;
  try {
    data = SkeletonData::Load(file);
  } catch (const SkeletonDataError& e) {
    Log::Error("Skeleton: {}; the character is not drawn", e.what());
  }
  // A failed load is stored as null too, so the file is not read or logged again until Clear.
  loaded_[file] = data;
  return data;
}

}  // namespace Engine
