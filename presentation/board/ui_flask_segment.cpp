#include "presentation/board/ui_flask_segment.h"

#include "engine/scene/node.h"
#include "engine/tween/tweens.h"

namespace Lumivar {

void UIFlaskSegment::Init(const FlaskSegment& segment, const UIColor& color, bool setSize) {
  colorId = segment.colorId;
  size = segment.size;
  SetColor(color);
  SetHeight(setSize ? unitHeight * static_cast<float>(size) : 0);
}

Engine::TweenHandle UIFlaskSegment::UpdateData(const FlaskSegment& segment, const UIColor& color, float animTime,
                                               bool overrideAnimation) {
  if (overrideAnimation) heightAnimation.Kill();
  colorId = segment.colorId;
  size = segment.size;
  SetColor(color);
  return AnimateHeight(unitHeight * static_cast<float>(size), animTime);
}

Engine::TweenHandle UIFlaskSegment::ScaleToZero(float animTime) { return AnimateHeight(0, animTime); }

void UIFlaskSegment::SetHeight(float value) {
  height = value;
  GetNode()->Rect().sizeDelta.y = height + drawnExtra;
  if (onHeightChanged) onHeightChanged();
}

void UIFlaskSegment::SetDrawnExtra(float extra) {
  drawnExtra = extra;
  GetNode()->Rect().sizeDelta.y = height + drawnExtra;
}

Engine::TweenHandle UIFlaskSegment::AnimateHeight(float to, float animTime) {
  Engine::Node& node = *GetNode();
  heightAnimation = Engine::Tweens::To(
      node.GetScene(), [this] { return Height(); }, [this](float h) { SetHeight(h); }, to, animTime);
  heightAnimation.SetTarget(this).SetLink(node);
  return heightAnimation;
}

}  // namespace Lumivar
