// The kitty's hints point at the kitty button, where the player answers them: the bubble
// stands over the button, leaning right since the button sits at the screen's left edge, unless
// a flask or a button is there (then the hint view moves it to a clear place at the top).
// Without a button (a view tested alone) the bubble keeps its rest, pointer in the middle.
#pragma once

#include <string_view>

#include "engine/scene/node.h"
#include "localization/localization_manager.h"
#include "presentation/hints/ui_hints_view.h"

namespace Lumivar {

inline void ShowKittyHint(UIHintsView& hintsView, std::string_view textKey, float displayTime,
                          const Engine::Node* kittyButton) {
  hintsView.Show(textKey, kittyButton ? HintPointerPosition::Right : HintPointerPosition::Center, displayTime,
                 kittyButton);
}

// Hides the bubble if it shows this hint (and not one another view put up since).
inline void HideKittyHint(UIHintsView& hintsView, std::string_view textKey) {
  const Engine::Text* text = hintsView.messageText.Get();
  if (hintsView.IsHintShown() && text && text->text == LocalizationManager::GetTranslate(textKey)) hintsView.Hide();
}

}  // namespace Lumivar
