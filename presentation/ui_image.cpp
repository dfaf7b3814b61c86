#include "presentation/ui_image.h"

#include "engine/core/log.h"
#include "engine/scene/node.h"

namespace Lumivar {

Engine::Graphic* UIImage::TargetGraphic() const {
  if (auto* graphic = imageColor.Get()) return graphic;
  return GetNode() ? GetNode()->GetComponent<Engine::Graphic>() : nullptr;
}

void UIImage::OnStart() {
  // Checked at start rather than on creation: the scene sets `imageColor` after adding us.
  if (!TargetGraphic()) Engine::Log::Error("ImageColor is empty");
}

void UIImage::SetColor(const UIColor& color) {
  color_ = color;
  if (auto* graphic = TargetGraphic()) graphic->color = color.color1;
}

}  // namespace Lumivar
