#include "monetisation/feedback_input_field.h"

#include "engine/input/input_system.h"
#include "engine/scene/scene.h"

namespace Lumivar {

namespace {
constexpr std::int32_t KEY_BACKSPACE = 8;
}

void FeedbackInputField::SetText(std::string text) {
  text_ = std::move(text);
  if (text_.size() > MAX_LENGTH) text_.resize(MAX_LENGTH);
  Refresh();
}

void FeedbackInputField::SetFocused(bool focused) {
  focused_ = focused;
  Refresh();
}

void FeedbackInputField::OnPointerClick(const Engine::PointerEventData&) { SetFocused(true); }

void FeedbackInputField::OnEnabled() {
  keys_ = GetScene().System<Engine::InputSystem>().OnKey.Attach([this](const Engine::KeyEvent& key) {
    if (!focused_ || !key.down) return;
    if (key.key == KEY_BACKSPACE) {
      if (!text_.empty()) text_.pop_back();
    } else if (key.key >= 32 && key.key < 127 && text_.size() < MAX_LENGTH) {
      text_ += static_cast<char>(key.key);
    }
    Refresh();
  });
  Refresh();
}

void FeedbackInputField::OnDisabled() {
  keys_.Reset();
  focused_ = false;
}

void FeedbackInputField::Refresh() {
  if (auto* label = textComponent.Get()) label->SetText(focused_ ? text_ + "|" : text_);
  if (auto* hint = placeholder.Get()) hint->GetNode()->SetActive(text_.empty() && !focused_);
}

}  // namespace Lumivar
