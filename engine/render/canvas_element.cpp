#include "engine/render/canvas_element.h"

#include "engine/render/sprite.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace Engine {

Quad DrawContext::ScreenQuad(const Node& node) const { return ScreenQuad(node, node.Rect().LocalRect()); }

Quad DrawContext::ScreenQuad(const Node& node, const Rect& local) const {
  const Affine2 toWorld = node.Rect().LocalToWorld();
  const std::array<Vec2, 4> corners = {
      toWorld.Apply({local.x, local.y}),
      toWorld.Apply({local.x, local.y + local.height}),
      toWorld.Apply({local.x + local.width, local.y + local.height}),
      toWorld.Apply({local.x + local.width, local.y}),
  };
  return scaler.ToScreen(corners);
}

namespace {

void DrawNode(Node& node, DrawContext& context) {
  if (!node.ActiveSelf() || node.IsDestroying()) return;
  std::vector<CanvasElement*> elements;
  for (const auto& component : node.Components()) {
    auto* element = dynamic_cast<CanvasElement*>(component.get());
    if (element && element->IsEnabled()) elements.push_back(element);
  }
  const float alpha = context.alpha;
  for (auto* element : elements) element->DrawBegin(context);
  for (const auto& child : node.Children()) DrawNode(*child, context);
  for (auto it = elements.rbegin(); it != elements.rend(); ++it) (*it)->DrawEnd(context);
  context.alpha = alpha;
}

// Before a renderer's first frame: the pictures that frame shows, decoded side by side rather
// than one after another as the walk meets them (most of a cold start's decoding).
void DecodeFirstFramePictures(Scene& scene, Renderer& renderer) {
  renderer.BeginCollecting();
  DrawContext context{renderer, CanvasScaler::Fit(renderer.OutputWidth(), renderer.OutputHeight())};
  DrawNode(scene.Root(), context);
  auto pictures = renderer.EndCollecting();
  DecodeTogether(pictures);
  SpriteLibrary::Shared().RememberFirstFrame(pictures);
}

}  // namespace

void DrawCanvas(Scene& scene, Renderer& renderer, Color background) {
  if (renderer.Frames() == 0) DecodeFirstFramePictures(scene, renderer);
  renderer.BeginFrame(background);
  DrawContext context{renderer, CanvasScaler::Fit(renderer.OutputWidth(), renderer.OutputHeight())};
  // The game ends at the canvas's edge: what reaches past it (a cloud, a flying flask) must not
  // show in the bars of a landscape or full-screen window.
  renderer.SetBounds(context.scaler.PixelBounds());
  DrawNode(scene.Root(), context);
  renderer.EndFrame();
}

}  // namespace Engine
