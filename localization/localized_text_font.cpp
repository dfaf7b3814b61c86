/*
 * Two paths lead to Apply: a routine that waits once for the first loaded language, and a
 * subscription that follows font changes while enabled.
 */
#include "localization/localized_text_font.h"

#include "engine/scene/node.h"
#include "localization/localization_manager.h"

namespace Lumivar {

void LocalizedTextFont::OnStart() {
  if (auto* text = GetNode()->GetComponent<Engine::Text>()) text_ = Engine::HandleOf(*text);
  StartRoutine(ApplyWhenReady());
}

Engine::Routine LocalizedTextFont::ApplyWhenReady() {
  Engine::WaitUntil ready{[] { return LocalizationManager::IsInited(); }};
  co_await ready;
  Apply(LocalizationManager::CurrentFont());
}

void LocalizedTextFont::OnEnabled() {
  fontSubscription_ = LocalizationManager::OnFontChanged.Attach([this](const Engine::FontPtr& font) { Apply(font); });
}

void LocalizedTextFont::OnDisabled() { fontSubscription_.Reset(); }

void LocalizedTextFont::Apply(const Engine::FontPtr& font) {
  // Until OnStart has stored a text there is nothing to change, so an earlier font event is
  // skipped.
  if (text_ && font) LocalizationManager::ApplyFont(*text_.Get(), font);
}

}  // namespace Lumivar
