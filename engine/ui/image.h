// Image: draws a sprite (or a plain rectangle of its colour when it has none) over its node's
// rectangle. Simple stretches the sprite; Sliced keeps the sprite's 9-slice borders at their
// size (rounded panels and buttons); Filled shows only a part of it, growing from one edge
// by fillAmount (check marks revealed, progress bars).
#pragma once

#include <string>

#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"

namespace Engine {

class Image : public Graphic {
 public:
  enum class Type { Simple, Sliced, Filled };
  enum class FillMethod { Horizontal, Vertical };

  SpritePtr sprite;
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  // Horizontal: 0 fills from the left, 1 from the right; vertical: 0 from the bottom, 1 from the top.
  int fillOrigin = 0;
  float fillAmount = 1;
  // Borders of a sliced sprite are drawn at (canvas units per sprite pixel) × this.
  float pixelsPerUnitMultiplier = 1;
  // Keeps the sprite's aspect inside the rectangle (centred).
  bool preserveAspect = false;

  // Sprite from the shared library by name (nullptr when missing, logged once).
  void SetSprite(const std::string& name);

  void DrawBegin(DrawContext& context) override;
};

}  // namespace Engine
