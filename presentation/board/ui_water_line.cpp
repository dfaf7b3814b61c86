/*
 * Feeds the stream's points to a line renderer and draws the run's symbol over it. UIWaterLine
 * forwards its calls to the renderer behind its line handle and does nothing while that handle is
 * empty. UIWaterLineSymbol has a line handle of its own, which OnCreated() does not fill, and
 * works out the middle afresh from the renderer's positions at each draw.
 */
#include "presentation/board/ui_water_line.h"

#include "engine/render/renderer.h"
#include "engine/scene/node.h"
#include "presentation/color_symbols.h"

namespace Lumivar {

std::optional<Engine::Vec2> UIWaterLineSymbol::Centre() const {
  const Engine::LineRenderer* stream = line.Get();
  if (!stream || !stream->IsEnabled()) return std::nullopt;
  const std::vector<Engine::Vec2> points = stream->Positions();
  if (points.size() < 2) return std::nullopt;
  float length = 0;
  for (std::size_t i = 1; i < points.size(); ++i) length += Engine::Distance(points[i - 1], points[i]);
  // Halfway along the whole line, whatever its pieces.
  float left = length / 2;
  for (std::size_t i = 1; i < points.size(); ++i) {
    const float piece = Engine::Distance(points[i - 1], points[i]);
    // With points at y 0, 100 and 400, left starts at 200; the first piece uses up 100, and the
    // second gives 100 / 300, so y 200. The piece > 0 test keeps coinciding points from dividing
    // zero by zero.
    if (piece >= left && piece > 0) return Engine::Lerp(points[i - 1], points[i], left / piece);
    left -= piece;
  }
  // Points that all coincide end up here.
  return points.back();
}

bool UIWaterLineSymbol::Shown() const { return ColorSymbols::IsOn() && sprite && side > 0 && Centre(); }

void UIWaterLineSymbol::DrawBegin(Engine::DrawContext& context) {
  if (!Shown() || context.alpha <= 0) return;
  const Engine::Vec2 centre = *Centre();
  const float h = side / 2;
  const std::array<Engine::Vec2, 4> corners = {centre + Engine::Vec2{-h, -h}, centre + Engine::Vec2{-h, h},
                                               centre + Engine::Vec2{h, h}, centre + Engine::Vec2{h, -h}};
  context.renderer.DrawSprite(sprite, context.scaler.ToScreen(corners),
                              Engine::Color::White().WithAlpha(context.alpha));
}

void UIWaterLine::OnCreated() {
  // A line assigned beforehand is kept; otherwise the node's own renderer is used, or added.
  if (!line) {
    auto* own = GetNode()->GetComponent<Engine::LineRenderer>();
    if (!own) own = &GetNode()->AddComponent<Engine::LineRenderer>();
    line = Engine::HandleOf(*own);
  }
  Disable();
}

void UIWaterLine::SetPoints(std::vector<Engine::Handle<Engine::Node>> points) {
  if (auto* l = line.Get()) l->SetPoints(std::move(points));
}

void UIWaterLine::Enable() {
  if (auto* l = line.Get()) l->SetEnabled(true);
}

void UIWaterLine::Disable() {
  if (auto* l = line.Get()) {
    l->ClearPoints();
    l->SetEnabled(false);
  }
}

void UIWaterLine::SetColor(Engine::Color color) {
  if (auto* l = line.Get()) l->color = color;
}

void UIWaterLine::SetSymbol(std::int32_t colorId, float side) {
  UIWaterLineSymbol* mark = symbol.Get();
  if (!mark) return;
  const std::string name = ColorSymbols::SpriteName(colorId);
  // An id without a symbol gives an empty name and so a null sprite, which makes Shown() false.
  mark->sprite = name.empty() ? nullptr : Engine::SpriteLibrary::Shared().Get(name);
  mark->side = side;
}

bool UIWaterLine::IsEnabled() const {
  auto* l = line.Get();
  return l && l->IsEnabled() && !l->Points().empty();
}

}  // namespace Lumivar
