// LineRenderer: a band joining the pivots of a list of nodes (the pour stream runs from the
// giving flask's mouth to the receiving flask's liquid). The ends follow the nodes every
// frame; a point whose node has died is skipped. Drawn with a soft-edged sprite across its
// width so the band is anti-aliased.
#pragma once

#include <vector>

#include "engine/render/canvas_element.h"
#include "engine/render/sprite.h"
#include "engine/scene/handle.h"
#include "engine/scene/node.h"

namespace Engine {

class LineRenderer : public CanvasElement {
 public:
  LineRenderer();

  Color color = Color::White();
  float width = 24;  // canvas units
  SpritePtr sprite;  // "stream" unless set; none draws a hard-edged band

  void SetPoints(std::vector<Handle<Node>> points) { points_ = std::move(points); }
  void ClearPoints() { points_.clear(); }
  const std::vector<Handle<Node>>& Points() const { return points_; }
  // Canvas positions of the live points.
  std::vector<Vec2> Positions() const;

  void DrawBegin(DrawContext& context) override;

 private:
  std::vector<Handle<Node>> points_;
};

}  // namespace Engine
