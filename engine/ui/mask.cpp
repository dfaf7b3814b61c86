/*
 * Turns the node's inset rectangle into a rounded outline, used both to clip drawing and to test
 * points. DrawBegin pushes it in screen pixels and DrawEnd pops it, while CanvasOutline builds the
 * same shape in canvas units for Contains.
 */
#include "engine/ui/mask.h"

#include "engine/scene/node.h"

namespace Engine {

Rect Mask::ClipRect() const {
  Rect r = GetNode()->Rect().LocalRect();
  return {r.x + insetLeft, r.y + insetBottom, r.width - insetLeft - insetRight, r.height - insetTop - insetBottom};
}

void Mask::DrawBegin(DrawContext& context) {
  const Quad quad = context.ScreenQuad(*GetNode(), ClipRect());
  // The radii are in canvas units, so they need the node's own scale as well as the
  // canvas-to-screen scale.
  const float scale = context.scaler.scale * GetNode()->Rect().LossyScale().x;
  context.renderer.PushClip(RoundedQuadOutline(quad, topRadius * scale, bottomRadius * scale));
  pushed_ = true;
}

void Mask::DrawEnd(DrawContext& context) {
  // Pops only what this mask pushed, so the renderer's clip stack stays balanced if DrawEnd runs
  // without a DrawBegin.
  if (pushed_) context.renderer.PopClip();
  pushed_ = false;
}

ConvexPolygon Mask::CanvasOutline() const {
  const Rect local = ClipRect();
  const Affine2 toWorld = GetNode()->Rect().LocalToWorld();
  auto corner = [&](float x, float y) { return toWorld.Apply({x, y}); };
  // Top side first, as the outline expects; canvas y grows upwards.
  const Quad quad = {corner(local.x, local.y + local.height), corner(local.x + local.width, local.y + local.height),
                     corner(local.x + local.width, local.y), corner(local.x, local.y)};
  const float scale = GetNode()->Rect().LossyScale().x;
  return RoundedQuadOutline(quad, topRadius * scale, bottomRadius * scale);
}

bool Mask::Contains(Vec2 canvasPoint) const { return ContainsPoint(CanvasOutline(), canvasPoint); }

}  // namespace Engine
