#include "achievements/screens/achievement_scroll_view.h"

#include <algorithm>
#include <cmath>

namespace Lumivar {

float AchievementScrollView::MaxOffset() const {
  auto* list = content.Get();
  if (!list) return 0;
  return std::max(0.0f, list->Rect().Size().y - GetNode()->Rect().Size().y);
}

float AchievementScrollView::Offset() const {
  auto* list = content.Get();
  return list ? list->Rect().anchoredPosition.y : 0;
}

void AchievementScrollView::SetOffset(float offset) {
  if (!std::isfinite(offset)) return;
  if (auto* list = content.Get()) list->Rect().anchoredPosition.y = std::clamp(offset, 0.0f, MaxOffset());
}

void AchievementScrollView::OnPointerDown(const Engine::PointerEventData& data) { lastY_ = data.position.y; }

void AchievementScrollView::OnDrag(const Engine::PointerEventData& data) {
  // Canvas y grows upwards: dragging up moves the list up, which is a larger offset.
  SetOffset(Offset() + (data.position.y - lastY_));
  lastY_ = data.position.y;
}

void AchievementScrollView::OnScroll(const Engine::PointerEventData& data) {
  // A larger offset shows what lies further down, where a turn towards the player goes.
  SetOffset(Offset() - data.scrollDelta.y * scrollSensitivity);
}

}  // namespace Lumivar
