#include "presentation/board/ui_water_line.h"

#include "engine/scene/node.h"

namespace Lumivar {

void UIWaterLine::OnCreated() {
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

bool UIWaterLine::IsEnabled() const {
  auto* l = line.Get();
  return l && l->IsEnabled() && !l->Points().empty();
}

}  // namespace Lumivar
