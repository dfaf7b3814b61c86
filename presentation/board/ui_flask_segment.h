// UIFlaskSegment: one run of liquid as the flask view shows it — a band of the run's colour
// whose height is `size` units of liquid. The view follows the model with a delay: UpdateData
// takes the model's colour and size at once and animates the height towards it, so the
// height is what the player sees while `size` is already the truth.
#pragma once

#include <functional>

#include "engine/tween/tween.h"
#include "presentation/ui_image.h"
#include "puzzle/flask_segment.h"

namespace Lumivar {

class UIFlaskSegment : public UIImage {
 public:
  int colorId = 0;
  int size = 0;
  // Height of one unit of liquid (the template's layout height unless overridden).
  float unitHeight = 72;
  // Called whenever the height changes, so the flask restacks its column.
  std::function<void()> onHeightChanged;

  void Init(const FlaskSegment& segment, const UIColor& color, bool setSize);
  // Colour and size at once; the height follows over animTime.
  Engine::TweenHandle UpdateData(const FlaskSegment& segment, const UIColor& color, float animTime,
                                 bool overrideAnimation);
  Engine::TweenHandle ScaleToZero(float animTime);

  // The height the run's units take (what the player reads as its amount).
  float Height() const { return height; }
  void SetHeight(float height);
  // Drawn this much taller than Height() (the lowest run fills the glass's rounded end).
  void SetDrawnExtra(float extra);
  bool IsAnimating() const { return heightAnimation.IsActive(); }

  std::string TypeName() const override { return "UIFlaskSegment"; }

 private:
  Engine::TweenHandle AnimateHeight(float to, float animTime);
  Engine::TweenHandle heightAnimation;
  float height = 0;
  float drawnExtra = 0;
};

}  // namespace Lumivar
