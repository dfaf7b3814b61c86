// UIImage: a graphic that shows a palette colour (a liquid segment, a swatch). It remembers the
// UIColor last applied so views can ask which colour id they show.
//
// The graphic is `imageColor` when set, else the graphic on the same node; a UIImage that has
// neither when it starts logs "ImageColor is empty" and then ignores SetColor.
#pragma once

#include "engine/scene/component.h"
#include "engine/ui/graphic.h"
#include "presentation/ui_color.h"

namespace Lumivar {

class UIImage : public Engine::Component {
 public:
  Engine::Handle<Engine::Graphic> imageColor;

  const UIColor& Color() const { return color_; }
  virtual void SetColor(const UIColor& color);

  void OnStart() override;
  std::string TypeName() const override { return "UIImage"; }

 protected:
  Engine::Graphic* TargetGraphic() const;

 private:
  UIColor color_;
};

}  // namespace Lumivar
