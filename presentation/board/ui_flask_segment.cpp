/*
 * Keeps a run's colour and unit count current while its drawn height catches up by animation.
 * UpdateData and ScaleToZero start height tweens, and each tween step goes through SetHeight,
 * which resizes the node and notifies the owner. PlaceSymbol then fits the colour's symbol onto
 * the run.
 */
#include "presentation/board/ui_flask_segment.h"

#include "engine/scene/node.h"
#include "engine/tween/tweens.h"
#include "presentation/color_symbols.h"

namespace Lumivar {

void UIFlaskSegment::Init(const FlaskSegment& segment, const UIColor& color, bool setSize) {
  colorId = segment.colorId;
  size = segment.size;
  SetColor(color);
  // With unitHeight 72 and size 3 the run opens at 216; without setSize it starts flat, and
  // UpdateData can grow it.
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

// Does not call onHeightChanged, so a restack running from that callback can set the extra without
// triggering itself again.
void UIFlaskSegment::SetDrawnExtra(float extra) {
  drawnExtra = extra;
  GetNode()->Rect().sizeDelta.y = height + drawnExtra;
}

void UIFlaskSegment::PlaceSymbol(const SymbolPlace& place) {
  Engine::Image* image = symbolImage.Get();
  if (!image) return;
  Engine::Node& node = *image->GetNode();
  // The sprite is looked up only when the colour id changes; an empty name clears it, which hides
  // the symbol below.
  if (symbolColorId != colorId) {
    const std::string name = ColorSymbols::SpriteName(colorId);
    if (name.empty())
      image->sprite = nullptr;
    else
      image->SetSprite(name);
    symbolColorId = colorId;
  }
  // Without its picture the image would draw a plain square.
  const bool shown = place.side > 0 && place.alpha > 0 && image->sprite;
  if (node.ActiveSelf() != shown) node.SetActive(shown);
  if (!shown) return;
  Engine::RectTransform& rect = node.Rect();
  rect.anchoredPosition = place.centre;
  rect.sizeDelta = {place.side, place.side};
  // At columnStretch 1.25 the y scale becomes 0.8; a stretch of 0 or less leaves it at 1.
  rect.localScale = {1, place.columnStretch > 0 ? 1 / place.columnStretch : 1};
  image->color = Engine::Color::White().WithAlpha(place.alpha);
}

bool UIFlaskSegment::SymbolShown() const {
  const Engine::Image* image = symbolImage.Get();
  return image && image->GetNode()->ActiveInHierarchy();
}

Engine::TweenHandle UIFlaskSegment::AnimateHeight(float to, float animTime) {
  Engine::Node& node = *GetNode();
  heightAnimation = Engine::Tweens::To(
      node.GetScene(), [this] { return Height(); }, [this](float h) { SetHeight(h); }, to, animTime);
  heightAnimation.SetTarget(this).SetLink(node);
  return heightAnimation;
}

}  // namespace Lumivar
