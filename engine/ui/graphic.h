// Graphic: a visible canvas element with a colour and a hit area (its node's rectangle). It
// draws with colour × its cross-fade tint × the enclosing groups' transparency. The tint is
// what button state transitions animate (CrossFadeColor), so a button's own colour stays
// as authored.
#pragma once

#include "engine/render/canvas_element.h"
#include "engine/render/color.h"

namespace Engine {

class Graphic : public CanvasElement {
 public:
  Color color = Color::White();
  // Taps can hit this graphic (and so go to its node's handler).
  bool raycastTarget = true;

  // Moves the tint to `target` over `seconds` of unscaled time (at once when 0).
  void CrossFadeColor(Color target, float seconds);
  Color Tint() const { return tint_; }
  Color DrawColor(const DrawContext& context) const;

  // True when the canvas point hits this graphic's rectangle (and every mask above it).
  virtual bool HitTest(Vec2 canvasPoint) const;

  void OnUpdate() override;
  // Advances the cross-fade (OnUpdate calls it with the frame's unscaled time).
  void AdvanceTint(float seconds);

 private:
  Color tint_ = Color::White();
  Color tintFrom_ = Color::White(), tintTo_ = Color::White();
  float tintDuration_ = 0, tintElapsed_ = 0;
  bool tinting_ = false;
};

}  // namespace Engine
