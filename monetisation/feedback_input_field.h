// FeedbackInputField: the one-line text box of the feedback form. A tap focuses it; while
// focused, printable keys type into it (shift gives capitals), backspace deletes, return or
// escape ends the typing. An empty, unfocused box shows its hint; at most MAX_LENGTH characters.
// The text stays on the device: nothing here stores or sends it.
#pragma once

#include <string>

#include "common/event.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/ui/pointer_handler.h"
#include "engine/ui/text.h"

namespace Lumivar {

class FeedbackInputField : public Engine::Component, public Engine::IPointerHandler {
 public:
  static constexpr std::size_t MAX_LENGTH = 500;

  Engine::Handle<Engine::Text> textComponent;
  Engine::Handle<Engine::Text> placeholder;

  const std::string& Text() const { return text_; }
  void SetText(std::string text);
  bool IsFocused() const { return focused_; }
  void SetFocused(bool focused);

  void OnPointerClick(const Engine::PointerEventData& data) override;
  void OnEnabled() override;
  void OnDisabled() override;
  std::string TypeName() const override { return "FeedbackInputField"; }

 private:
  void Refresh();
  std::string text_;
  bool focused_ = false;
  Common::Subscription keys_;
};

}  // namespace Lumivar
