// The small node builders every prefab of the game shares: a child with a fixed rect, and a
// picture that only decorates (taps go through it).
#pragma once

#include <string>

#include "engine/render/color.h"
#include "engine/render/font.h"
#include "engine/scene/node.h"
#include "engine/scene/vec2.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "localization/translatable_text.h"

namespace Lumivar::Prefabs {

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

}  // namespace Lumivar::Prefabs
