// Mask: clips everything drawn below its node (children and their subtrees) to the node's
// rectangle with rounded corners — square-mouthed, round-bottomed for a flask — following
// the node's rotation, so liquid in a tilted flask stays inside the glass. Masks nest (the
// intersection shows). Hit-tests below a mask also respect it.
#pragma once

#include "engine/render/canvas_element.h"

namespace Engine {

class Mask : public CanvasElement {
 public:
  float topRadius = 0;  // canvas units
  float bottomRadius = 0;
  // Insets of the clip shape inside the node's rectangle (canvas units, node-local).
  float insetLeft = 0, insetRight = 0, insetTop = 0, insetBottom = 0;

  void DrawBegin(DrawContext& context) override;
  void DrawEnd(DrawContext& context) override;

  // The clip shape in canvas units.
  ConvexPolygon CanvasOutline() const;
  bool Contains(Vec2 canvasPoint) const;

 private:
  Rect ClipRect() const;
  bool pushed_ = false;
};

}  // namespace Engine
