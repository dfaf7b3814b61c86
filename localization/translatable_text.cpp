/*
 * Enabling, the end of the wait for the manager and a language change all run Init and then
 * UpdTranslate. Init finds the text component and remembers it; UpdTranslate fetches the
 * translation for the key, applies the current font and sets the text. Disabling ends the
 * subscription, and enabling again refreshes the text.
 */
#include "localization/translatable_text.h"

#include <exception>

#include "engine/scene/node.h"
#include "flow/devlog/dev_log.h"
#include "localization/localization_manager.h"

namespace Lumivar {

void TranslatableText::OnEnabled() {
  // Subscribed before the readiness check, so a language loaded while the routine waits is not
  // missed.
  languageSubscription_ =
      LocalizationManager::OnLanguageChanged.Attach([this](const std::string& language) { LanguageChange(language); });
  if (!LocalizationManager::IsInited()) {
    StartRoutine(WaitForManager());
    return;
  }
  Init();
  UpdTranslate();
}

void TranslatableText::OnDisabled() { languageSubscription_.Reset(); }

Engine::Routine TranslatableText::WaitForManager() {
  Engine::WaitUntil ready{[] { return LocalizationManager::IsInited(); }};
  co_await ready;
  Init();
  UpdTranslate();
}

void TranslatableText::Init() {
  if (isInited) return;
  isInited = FindText();
}

bool TranslatableText::FindText() {
  textType_ = TextType::None;
  text_.Reset();
  if (auto* text = GetNode() ? GetNode()->GetComponent<Engine::Text>() : nullptr) {
    text_ = Engine::HandleOf(*text);
    textType_ = TextType::UiText;
  }
  return textType_ != TextType::None;
}

// The language can change (the manager's own start) before this text has looked for its text
// component; it looks now rather than reporting itself uninitialised.
void TranslatableText::LanguageChange(const std::string& /*language*/) {
  Init();
  UpdTranslate();
}

void TranslatableText::UpdTranslate() {
  if (!isInited) {
    DevLog::LogWarning("Text object not inited");
    // A failed search is repeated on the next call, so a text component added later is still
    // found.
    if (!(isInited = FindText())) return;
  }
  if (translationKey.empty()) {
    DevLog::LogWarning("Key is empty");
    return;
  }
  std::string translation;
  try {
    translation = LocalizationManager::GetTranslate(translationKey);
  } catch (const std::exception& e) {
    // Logged here with the key, then passed on, so the caller still sees the failure.
    DevLog::LogError(std::string(e.what()) + " " + translationKey);
    throw;
  }
  // With no translation the text keeps what it showed before rather than going blank.
  if (translation.empty()) {
    DevLog::LogWarning("Key " + translationKey + " not found");
    return;
  }
  switch (textType_) {
    case TextType::None:
      DevLog::LogError("No text component");
      return;
    case TextType::UiText:
      break;
  }
  if (!text_) {
    // The text was replaced on the node since it was found.
    DevLog::LogWarning("Text object not inited");
    if (!(isInited = FindText())) return;
  }
  LocalizationManager::ApplyCurrentFont(*text_.Get());
  text_->SetText(std::move(translation));
}

}  // namespace Lumivar
