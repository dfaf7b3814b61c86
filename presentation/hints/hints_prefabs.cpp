#include "presentation/hints/hints_prefabs.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/font.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "presentation/prefab_kit.h"

namespace Lumivar::Prefabs {
namespace {

using Engine::Color;
using Engine::Node;
using Engine::Vec2;

constexpr float BUBBLE_WIDTH = 660;
constexpr float BUBBLE_HEIGHT = 180;
// The bubble's top edge under the canvas top: just below the top bar's buttons.
constexpr float REST_TOP = -300;
constexpr Vec2 POINTER_SIZE{84, 60};
// The pointer's base tucks this far under the bubble's edge.
constexpr float POINTER_TUCK = 14;
constexpr float POINTER_TILT = 14;
// Left and Right put the pointer's base this far from the bubble's centre.
constexpr float POINTER_SIDE_OFFSET = 245;
// Where a bubble goes when standing by its target would cover a flask or a button: over the
// level's title, between the top bar's buttons and above the flasks, its shadow included; or,
// where the Kitty board's progress bar takes the title's place, the strip above that bar.
constexpr struct {
  Vec2 size;
  float centreY;  // from the canvas top
} CLEAR_PLACES[] = {{{580, 150}, -165}, {{600, 90}, -56}};
constexpr Color BUBBLE_COLOR = Color::Rgba(0xFFFFFFFF);
constexpr Color TEXT_COLOR = Theme::TEXT_DARK;

// The entry for one side: the pointer's base on the top edge, and the pivot right under its tip,
// so the tip lands on the target's x.
HintDisplaySettings Entry(HintPointerPosition key, float baseX, float tilt) {
  const float radians = tilt * 3.14159265f / 180.0f;
  const float tipX = baseX - POINTER_SIZE.y * std::sin(radians);
  HintDisplaySettings entry;
  entry.Key = key;
  entry.PointerPosition = {baseX, BUBBLE_HEIGHT / 2 - POINTER_TUCK};
  entry.HintPivot = {0.5f + tipX / BUBBLE_WIDTH, 1};
  return entry;
}

// A soft shadow from a few widening, fainter layers of the panel under the bubble.
void AddSoftShadow(Node& bubble) {
  const struct {
    float grow;
    float drop;
    std::uint32_t rgba;
  } layers[] = {{34, 16, 0x1A204A0C}, {20, 12, 0x1A204A14}, {8, 8, 0x1A204A20}};
  int index = 0;
  for (const auto& layer : layers) {
    Node& node = Child(bubble, "Shadow " + std::to_string(++index), CENTRE,
                       {BUBBLE_WIDTH + layer.grow, BUBBLE_HEIGHT + layer.grow}, {0, -layer.drop});
    AddImage(node, "panel_rounded", Color::Rgba(layer.rgba), true);
  }
}

}  // namespace

UIHintsView& CreateHintsView(Node& parent) {
  Node& root = parent.AddChild("HintsView");
  root.Rect().SetStretch();
  auto& group = root.AddComponent<Engine::CanvasGroup>();

  Node& bubble = Child(root, "Hint", {0.5f, 1}, {BUBBLE_WIDTH, BUBBLE_HEIGHT}, {0, REST_TOP});
  bubble.Rect().pivot = {0.5f, 1};
  AddSoftShadow(bubble);
  Node& body = Child(bubble, "Body", CENTRE, {BUBBLE_WIDTH, BUBBLE_HEIGHT});
  AddImage(body, "panel_rounded", BUBBLE_COLOR, true);

  Node& pointer = Child(bubble, "Pointer", CENTRE, POINTER_SIZE);
  pointer.Rect().pivot = {0.5f, 0};
  AddImage(pointer, "hint_pointer", BUBBLE_COLOR);

  Node& badge = Child(bubble, "Badge", {0, 0.5f}, {116, 116}, {88, 0});
  AddImage(badge, "button_circle", Color::Rgba(0xFFF1C2FF));
  Node& bulb = Child(badge, "Icon", CENTRE, {86, 86}, {0, 4});
  AddImage(bulb, "icon_hint");

  Node& message = Child(bubble, "Message", {0, 0.5f}, {466, 160}, {404, 0});
  auto& text = Words(message, nullptr, 42, TEXT_COLOR, true);
  text.alignment = Engine::TextAlign::Left;
  FitToBox(text, true);

  std::vector<Engine::Handle<Node>> clearPlaces;
  for (const auto& place : CLEAR_PLACES) {
    Node& node =
        Child(root, "ClearPlace " + std::to_string(clearPlaces.size() + 1), {0.5f, 1}, place.size, {0, place.centreY});
    node.Rect().pivot = CENTRE;
    clearPlaces.push_back(node.GetHandle());
  }

  auto& view = root.AddComponent<UIHintsView>();
  view.clearPlaces = std::move(clearPlaces);
  view.canvasGroup = Engine::HandleOf(group);
  view.hintTransform = bubble.GetHandle();
  view.messageText = Engine::HandleOf(text);
  view.pointerImage = pointer.GetHandle();
  view.pointerTilt = POINTER_TILT;
  view.settings = {Entry(HintPointerPosition::Left, POINTER_SIDE_OFFSET, POINTER_TILT),
                   Entry(HintPointerPosition::Center, 0, 0),
                   Entry(HintPointerPosition::Right, -POINTER_SIDE_OFFSET, -POINTER_TILT)};
  view.maxMessageLines = 3;
  view.popScale = 0.8f;
  view.SetShownImmediately(false);
  return view;
}

}  // namespace Lumivar::Prefabs
