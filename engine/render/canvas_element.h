// CanvasElement: a component that takes part in drawing the canvas. The canvas is drawn as a
// walk of the scene tree in child order (later siblings on top); for each active node the
// walk calls DrawBegin on its enabled elements, draws the children, then calls DrawEnd in
// reverse order — so a canvas group can multiply the transparency of a whole subtree and a
// mask can clip it.
#pragma once

#include <array>

#include "engine/render/canvas_scaler.h"
#include "engine/render/renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/vec2.h"

namespace Engine {

class Node;
class Scene;

struct DrawContext {
  Renderer& renderer;
  CanvasScaler scaler;
  float alpha = 1;  // product of the enclosing canvas groups' transparency

  // The node's own rectangle (or a part of it, in the node's local units relative to its
  // pivot) as a screen quad.
  Quad ScreenQuad(const Node& node) const;
  Quad ScreenQuad(const Node& node, const Rect& local) const;
};

class CanvasElement : public Component {
 public:
  virtual void DrawBegin(DrawContext& /*context*/) {}
  virtual void DrawEnd(DrawContext& /*context*/) {}
};

// Clears to `background` (the bars beside the canvas too) and draws the whole tree, cut at the
// canvas's edge.
void DrawCanvas(Scene& scene, Renderer& renderer, Color background);

}  // namespace Engine
