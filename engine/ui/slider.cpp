/*
 * Holds a value within a range and shows it by moving the anchors of the fill and handle nodes.
 * Pointer presses and drags become a normalized position in FollowPointer, which ends in Set like
 * every other change of the value. Set stores the value, refreshes the visuals and only then
 * raises the event, so listeners see a slider that is already up to date.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/canvas_group.h"

namespace Engine {

bool Slider::Set(float value, bool notify) {
  // Ordering the bounds lets minValue be the larger one, as std::clamp needs low ≤ high.
  float clamped = std::clamp(value, std::min(minValue, maxValue), std::max(minValue, maxValue));
  if (wholeNumbers) clamped = std::round(clamped);
  if (clamped == value_) {
    // The visuals are refreshed even for an unchanged value, since the range or direction may have
    // changed since the last call.
    UpdateVisuals();
    return false;
  }
  value_ = clamped;
  UpdateVisuals();
  if (notify) onValueChanged.Raise(value_);
  return true;
}

void Slider::SetValue(float value) { Set(value, true); }
void Slider::SetValueWithoutNotify(float value) { Set(value, false); }

float Slider::NormalizedValue() const {
  // An empty range would divide by zero.
  if (maxValue == minValue) return 0;
  // Works for a descending range too: from 10 to 0, the value 7.5 gives -2.5 / -10 = 0.25.
  return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float normalized) { SetValue(minValue + (maxValue - minValue) * normalized); }

void Slider::UpdateVisuals() {
  const float t = NormalizedValue();
  const bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  const int axis = (direction == Direction::LeftToRight || direction == Direction::RightToLeft) ? 0 : 1;
  auto setAxis = [axis](Vec2& v, float value) { (axis == 0 ? v.x : v.y) = value; };
  if (Node* fill = fillRect.Get()) {
    RectTransform& r = fill->Rect();
    // Both anchors are copied first so that the other axis keeps its authored values.
    Vec2 lo = r.anchorMin, hi = r.anchorMax;
    // At t = 0.25 the fill spans 0 to 0.25, or 0.75 to 1 when reversed, with the handle at 0.25 or
    // 0.75.
    setAxis(lo, reversed ? 1 - t : 0);
    setAxis(hi, reversed ? 1 : t);
    r.anchorMin = lo;
    r.anchorMax = hi;
  }
  if (Node* handle = handleRect.Get()) {
    RectTransform& r = handle->Rect();
    Vec2 lo = r.anchorMin, hi = r.anchorMax;
    const float at = reversed ? 1 - t : t;
    setAxis(lo, at);
    setAxis(hi, at);
    r.anchorMin = lo;
    r.anchorMax = hi;
  }
}

void Slider::FollowPointer(Vec2 canvasPoint) {
  Node* node = GetNode();
  if (!node || !interactable || !CanvasGroup::Effective(*node).interactable) return;
  const Rect local = node->Rect().LocalRect();
  // Going through the node's local space keeps the slider right when it is scaled or rotated.
  const Vec2 p = node->Rect().WorldToLocal().Apply(canvasPoint);
  const bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
  // In a 200-wide rectangle starting at -100, a local x of -50 gives 0.25, which a right-to-left
  // slider turns into 0.75 below.
  float t = horizontal ? (local.width > 0 ? (p.x - local.x) / local.width : 0)
                       : (local.height > 0 ? (p.y - local.y) / local.height : 0);
  if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) t = 1 - t;
  // A drag may leave the rectangle; the value then stays at the nearer end.
  SetNormalizedValue(std::clamp(t, 0.0f, 1.0f));
}

void Slider::OnPointerDown(const PointerEventData& data) { FollowPointer(data.position); }
void Slider::OnDrag(const PointerEventData& data) { FollowPointer(data.position); }

}  // namespace Engine
