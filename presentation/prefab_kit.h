// The game's one look, shared by every prefab: the theme's colours by role, and the small node
// builders (a child with a fixed or stretched rect, pictures, labels, round buttons and badges).
#pragma once

#include <string>

#include "engine/render/color.h"
#include "engine/render/font.h"
#include "engine/scene/node.h"
#include "engine/scene/vec2.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "localization/translatable_text.h"

namespace Lumivar::Prefabs::Theme {

using Engine::Color;

// Text by role. The dark blues differ slightly from screen to screen; each is kept under its
// own name, so every screen keeps the shade it has always shown.
inline constexpr Color TEXT_LIGHT = Color::Rgba(0xFFFFFFFF);
// On the game screen's white buttons and panels, the hint bubble and the Kitty buttons.
inline constexpr Color TEXT_DARK = Color::Rgba(0x2B3467FF);
// Titles and words on the pale cards: rate-us, consent, profile, achievements, the message pop-up.
inline constexpr Color TITLE_INK = Color::Rgba(0x2B2F4AFF);
// The tutorial's caption bubbles.
inline constexpr Color CAPTION_INK = Color::Rgba(0x2B2F5EFF);
inline constexpr Color BODY_INK = Color::Rgba(0x5E6385FF);
inline constexpr Color MUTED_INK = Color::Rgba(0x6B7090FF);
inline constexpr Color QUIET_INK = Color::Rgba(0x8A8FAAFF);
// Links, the consent shield and the game screen's icons.
inline constexpr Color LINK_INK = Color::Rgba(0x4B5BA8FF);
// The Kitty quest's warm brown.
inline constexpr Color KITTY_INK = Color::Rgba(0x5A3A2EFF);

// Plates, cards and shades.
inline constexpr Color GREEN = Color::Rgba(0x52C46BFF);
inline constexpr Color CLOSE_RED = Color::Rgba(0xFF5A6EFF);
inline constexpr Color VIOLET = Color::Rgba(0x7B4DFFFF);
inline constexpr Color CARD = Color::Rgba(0xF6F4FFFF);
inline constexpr Color CARD_SHADOW = Color::Rgba(0x0D123050);
inline constexpr Color BUBBLE_SHADOW = Color::Rgba(0x0D123048);
// The dark layer under a panel over the game (the debug panel), and the Kitty quest's.
inline constexpr Color SHADE = Color::Rgba(0x0B1030B0);
inline constexpr Color KITTY_SHADE = Color::Rgba(0x1A1030C0);

}  // namespace Lumivar::Prefabs::Theme

namespace Lumivar::Prefabs {

// The anchor of most elements: the middle of their parent.
inline constexpr Engine::Vec2 CENTRE{0.5f, 0.5f};
inline constexpr float ROUND_BUTTON_SIZE = 170;

inline Engine::Node& Child(Engine::Node& parent, const std::string& name, Engine::Vec2 anchor, Engine::Vec2 size,
                           Engine::Vec2 position = {}) {
  Engine::Node& node = parent.AddChild(name);
  node.Rect().SetFixed(anchor, size, position);
  return node;
}

inline Engine::Image& AddImage(Engine::Node& node, const std::string& sprite,
                               Engine::Color color = Engine::Color::White(), bool sliced = false) {
  auto& image = node.AddComponent<Engine::Image>();
  image.SetSprite(sprite);
  image.color = color;
  image.raycastTarget = false;
  if (sliced) image.type = Engine::Image::Type::Sliced;
  return image;
}

// A label in the game's face that taps go through; translated from `key` when one is given.
inline Engine::Text& Words(Engine::Node& node, const char* key, float size, Engine::Color color, bool bold) {
  auto& text = node.AddComponent<Engine::Text>();
  text.fontSize = size;
  text.color = color;
  text.raycastTarget = false;
  if (auto font = Engine::Font::Default(bold)) text.SetFont(font);
  if (key) node.AddComponent<TranslatableText>(key);
  return text;
}

inline Engine::Node& Stretched(Engine::Node& parent, const std::string& name) {
  Engine::Node& node = parent.AddChild(name);
  node.Rect().SetStretch();
  return node;
}

// A picture that takes taps (a plate, a shade, a tap area); no sprite: a plain rectangle.
inline Engine::Image& Picture(Engine::Node& node, const char* sprite, Engine::Color color = Engine::Color::White()) {
  auto& image = node.AddComponent<Engine::Image>();
  if (sprite) image.SetSprite(sprite);
  image.color = color;
  return image;
}

}  // namespace Lumivar::Prefabs

namespace Lumivar::Prefabs {

// A long translation shrinks to fit its box instead of running over its neighbours: on one
// line, or wrapped at spaces when `wrapped`, down to `smallest` of the authored size.
// Titles and buttons speak in the rounded display face; body text keeps the readable default.
inline Engine::Text& DisplayFace(Engine::Text& text) {
  if (auto face = Engine::Font::Display()) text.SetFont(face);
  return text;
}

inline Engine::Text& FitToBox(Engine::Text& text, bool wrapped, float smallest = 0.6f) {
  text.bestFit = true;
  text.wrap = wrapped;
  text.minFontSize = text.fontSize * smallest;
  return text;
}

// Fixed words (not translated) that taps go through, wrapped and shrunk to fit their box.
inline Engine::Text& Label(Engine::Node& node, const std::string& words, float size, Engine::Color color,
                           bool bold = true) {
  auto& label = node.AddComponent<Engine::Text>();
  label.SetText(words);
  label.fontSize = size;
  label.color = color;
  label.raycastTarget = false;
  if (bold) label.SetFont(Engine::Font::Default(true));
  FitToBox(label, true);
  return label;
}

// A round white button with an icon in the theme's tint.
template <class ButtonType = Engine::Button>
ButtonType& RoundButton(Engine::Node& parent, const std::string& name, const char* icon, Engine::Vec2 anchor,
                        Engine::Vec2 position, float size = ROUND_BUTTON_SIZE) {
  Engine::Node& node = parent.AddChild(name);
  node.Rect().SetFixed(anchor, {size, size}, position);
  Picture(node, "button_circle");
  auto& button = node.AddComponent<ButtonType>();
  Engine::Node& iconNode = node.AddChild("Icon");
  iconNode.Rect().SetFixed({0.5f, 0.5f}, {size * 0.56f, size * 0.56f});
  Picture(iconNode, icon, Theme::LINK_INK).raycastTarget = false;
  return button;
}

// A small round badge at the top-right of a button.
inline Engine::Node& Badge(Engine::Node& button, const char* name, float size, Engine::Color color) {
  Engine::Node& badge = button.AddChild(name);
  badge.Rect().SetFixed({0.85f, 0.85f}, {size, size});
  Picture(badge, "button_circle", color).raycastTarget = false;
  return badge;
}

}  // namespace Lumivar::Prefabs
