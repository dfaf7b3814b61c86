/*
 * Draws a band through the current positions of a list of nodes. DrawBegin collects the live
 * positions anew on each draw and joins neighbouring pairs, so fewer than two live points draw
 * nothing.
 */
#include "engine/ui/line_renderer.h"

namespace Engine {

LineRenderer::LineRenderer() : sprite(SpriteLibrary::Shared().Get("stream")) {}

std::vector<Vec2> LineRenderer::Positions() const {
  std::vector<Vec2> positions;
  for (const auto& handle : points_) {
    if (Node* node = handle.Get()) positions.push_back(node->Rect().Position());
  }
  return positions;
}

void LineRenderer::DrawBegin(DrawContext& context) {
  Color c = color;
  c.a *= context.alpha;
  if (c.a <= 0) return;
  const std::vector<Vec2> positions = Positions();
  // Pairs come from the filtered list: if the middle one of three nodes has died, the outer two
  // are joined directly.
  for (std::size_t i = 1; i < positions.size(); ++i) {
    context.renderer.DrawLine(context.scaler.ToScreen(positions[i - 1]), context.scaler.ToScreen(positions[i]),
                              width * context.scaler.scale, c, sprite);
  }
}

}  // namespace Engine
