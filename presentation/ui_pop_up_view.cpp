/*
 * Shows a translated message and leaves hiding it to a routine, which is started only if the view
 * is active after Show.
 */
#include "presentation/ui_pop_up_view.h"

#include "localization/localization_manager.h"

namespace Lumivar {

void UIPopUpView::Show(const std::string& textKey) {
  lastKey = textKey;
  if (auto* text = messageText.Get()) text->SetText(LocalizationManager::GetTranslate(textKey));
  Show();
  if (IsActiveAndEnabled()) StartRoutine(HideAfter(autoHideTime));
}

Engine::Routine UIPopUpView::HideAfter(float seconds) {
  co_await Engine::WaitSeconds{seconds};
  Hide();
}

}  // namespace Lumivar
