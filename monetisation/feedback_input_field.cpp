/*
 * Edits a line of text from key events and redraws the label and hint after each change. A click
 * gives focus, Return or Escape ends it, and keys are ignored without it.
 */
#include "monetisation/feedback_input_field.h"

#include <SDL_keycode.h>

#include <cctype>

#include "engine/input/input_system.h"
#include "engine/scene/scene.h"

namespace Lumivar {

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
    if (key.key == SDLK_BACKSPACE) {
      if (!text_.empty()) text_.pop_back();
    } else if (key.key == SDLK_RETURN || key.key == SDLK_ESCAPE) {
      focused_ = false;
    } else if (key.key >= 32 && key.key < 127 && text_.size() < MAX_LENGTH) {
      // Key codes are the unshifted characters; shift makes letters capitals.
      const char c = static_cast<char>(key.key);
      // Shift turns 'a' into 'A' but leaves '1' as it is. The unsigned char cast keeps the
      // argument in the range toupper accepts.
      text_ += (key.mods & KMOD_SHIFT) ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
    }
    Refresh();
  });
  Refresh();
}

// No redraw happens here; OnEnabled refreshes the label when the field returns.
void FeedbackInputField::OnDisabled() {
  keys_.Reset();
  focused_ = false;
}

void FeedbackInputField::Refresh() {
  // The cursor bar is added to the label alone and never enters text_.
  if (auto* label = textComponent.Get()) label->SetText(focused_ ? text_ + "|" : text_);
  if (auto* hint = placeholder.Get()) hint->GetNode()->SetActive(text_.empty() && !focused_);
}

}  // namespace Lumivar
