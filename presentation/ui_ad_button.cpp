/*
 * Forwards to a button, an ad icon and a label through handles, each of which may be empty:
 * setters then do nothing and getters return false or an empty string.
 */
#include "presentation/ui_ad_button.h"

#include <utility>

namespace Lumivar {

void UIAdButton::SetAdIconEnabled(bool enabled) {
  isAdIconEnabled = enabled;
  // Set even without an icon; from then on OnEnabled leaves the icon alone.
  applied_ = true;
  if (auto* icon = targetAdIcon.Get()) icon->SetActive(enabled);
}

void UIAdButton::OnEnabled() {
  if (!applied_) SetAdIconEnabled(isAdIconEnabled);
}

bool UIAdButton::Interactable() const {
  auto* button = targetButton.Get();
  return button && button->Interactable();
}

void UIAdButton::SetInteractable(bool interactable) {
  if (auto* button = targetButton.Get()) button->SetInteractable(interactable);
}

std::string UIAdTextButton::Text() const {
  auto* text = targetText.Get();
  return text ? text->text : std::string();
}

void UIAdTextButton::SetText(std::string text) {
  if (auto* label = targetText.Get()) label->SetText(std::move(text));
}

}  // namespace Lumivar
