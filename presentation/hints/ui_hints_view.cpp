#include "presentation/hints/ui_hints_view.h"

#include "engine/core/log.h"
#include "engine/tween/tween_manager.h"
#include "engine/tween/tweens.h"
#include "localization/localization_manager.h"

namespace Lumivar {

std::string ToString(HintPointerPosition position) {
  switch (position) {
    case HintPointerPosition::Left:
      return "Left";
    case HintPointerPosition::Center:
      return "Center";
    case HintPointerPosition::Right:
      return "Right";
  }
  return "HintPointerPosition(" + std::to_string(static_cast<int>(position)) + ")";
}

void UIHintsView::OnStart() { RecordRestPosition(); }

void UIHintsView::RecordRestPosition() {
  if (isRestPositionRecorded) return;
  if (Engine::Node* hint = hintTransform.Get()) {
    restPosition = hint->Rect().anchoredPosition;
    isRestPositionRecorded = true;
  }
}

const HintDisplaySettings* UIHintsView::SettingsOf(HintPointerPosition key) const {
  for (const auto& entry : settings) {
    if (entry.Key == key) return &entry;
  }
  return nullptr;
}

void UIHintsView::Show(std::string_view textKey, HintPointerPosition pointerPosition, float displayTime,
                       const Engine::Node* moveTo) {
  RecordRestPosition();
  if (auto* text = messageText.Get()) {
    text->SetText(LocalizationManager::GetTranslate(textKey));
    FitMessage(*text);
  }
  if (const HintDisplaySettings* entry = SettingsOf(pointerPosition)) {
    ApplySettings(*entry);
  } else {
    Engine::Log::Warning("UIHintsView: no settings for pointer {}; the bubble keeps its layout",
                         ToString(pointerPosition));
  }
  MoveHorizontally(moveTo);
  if (!IsShown()) PopIn();
  Show();
  StopRoutine(autoHide);
  autoHide = {};
  if (IsActiveAndEnabled()) autoHide = StartRoutine(HideAfter(displayTime));
}

void UIHintsView::Hide() {
  StopRoutine(autoHide);
  autoHide = {};
  UIBase::Hide();
}

std::string UIHintsView::ShownText() const {
  if (!IsShown()) return {};
  const auto* text = messageText.Get();
  return text ? text->text : std::string();
}

void UIHintsView::FitMessage(Engine::Text& text) {
  if (messageFontSize <= 0) messageFontSize = text.fontSize;
  text.fontSize = messageFontSize;
  if (maxMessageLines <= 0) return;
  constexpr float STEP = 2;
  // Count the lines at each size tried, not at the size the box's own fitting would pick.
  const bool bestFit = text.bestFit;
  text.bestFit = false;
  while (text.fontSize - STEP >= minMessageFontSize && static_cast<int>(text.LayoutLines().size()) > maxMessageLines) {
    text.fontSize -= STEP;
  }
  text.bestFit = bestFit;
}

void UIHintsView::ApplySettings(const HintDisplaySettings& entry) {
  if (Engine::Node* pointer = pointerImage.Get()) {
    auto& rect = pointer->Rect();
    rect.anchoredPosition = entry.PointerPosition;
    const bool pointsDown = entry.PointerPosition.y < 0;
    rect.localScale.y = pointsDown ? -1.0f : 1.0f;
    float lean = 0;
    if (entry.Key == HintPointerPosition::Left) lean = pointerTilt;
    if (entry.Key == HintPointerPosition::Right) lean = -pointerTilt;
    // Flipped, the same turn would swing the tip the other way.
    rect.rotation = pointsDown ? -lean : lean;
  }
  if (Engine::Node* hint = hintTransform.Get()) hint->Rect().pivot = entry.HintPivot;
}

void UIHintsView::MoveHorizontally(const Engine::Node* moveTo) {
  Engine::Node* hint = hintTransform.Get();
  if (!hint) return;
  auto& rect = hint->Rect();
  if (!moveTo) {
    rect.anchoredPosition.x = restPosition.x;
    return;
  }
  Engine::Vec2 target = moveTo->Rect().Position();
  if (const Engine::Node* parent = hint->Parent()) target = parent->Rect().WorldToLocal().Apply(target);
  rect.anchoredPosition.x += target.x - rect.LocalPosition().x;
}

void UIHintsView::PopIn() {
  Engine::Node* hint = hintTransform.Get();
  if (!hint || popScale == 1 || !IsActiveAndEnabled()) return;
  Engine::TweenManager::Of(GetScene()).Kill(hint);
  hint->Rect().localScale = {popScale, popScale};
  Engine::Tweens::Scale(*hint, 1.0f, animationTime * 1.6f).SetEase(Engine::Ease::OutBack);
}

Engine::Routine UIHintsView::HideAfter(float seconds) {
  co_await Engine::WaitSeconds{seconds};
  autoHide = {};
  Hide();
}

}  // namespace Lumivar
