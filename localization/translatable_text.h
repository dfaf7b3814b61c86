// TranslatableText: puts the translation of a fixed key into the text on its node, and again
// after every language change. A text enabled before the manager is ready waits for it and
// shows its translation as soon as the first language is loaded.
//
// Our engine has one text component (Engine::Text), which also takes the language's font.
#pragma once

#include <string>

#include "common/event.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/ui/text.h"

namespace Lumivar {

class TranslatableText : public Engine::Component {
 public:
  enum class TextType { None = 0, UiText = 1 };

  explicit TranslatableText(std::string key = {}) : translationKey(std::move(key)) {}

  std::string translationKey;

  TextType textType() const { return textType_; }
  bool IsInited() const { return isInited; }

  void OnEnabled() override;
  void OnDisabled() override;
  std::string TypeName() const override { return "TranslatableText"; }

  // Looks the key up again and sets the text.
  void UpdTranslate();

 private:
  void Init();
  bool FindText();
  void LanguageChange(const std::string& language);
  Engine::Routine WaitForManager();

  TextType textType_ = TextType::None;
  Engine::Handle<Engine::Text> text_;
  bool isInited = false;
  Common::Subscription languageSubscription_;
};

}  // namespace Lumivar
