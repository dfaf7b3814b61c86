/*
 * Holds at most one active tutorial step and forwards board events to it; with none active, the
 * events are dropped. SetData swaps the step on a level load, and DisableAll clears it.
 */
#include "presentation/board/ui_standart_tutorial_handler.h"

namespace Lumivar {

void UIStandartTutorialHandler::SetData(const std::vector<UIFlask*>& flasks, int tutourIndex) {
  if (StandartTutorial* active = currentTutorial.Get()) active->Disable();
  currentTutorial.Reset();
  // With three tutorials, index 3 or -1 leaves no step active, since the old one is already
  // disabled and reset.
  if (tutourIndex < 0 || tutourIndex >= static_cast<int>(tutorials.size())) return;
  StandartTutorial* step = tutorials[static_cast<std::size_t>(tutourIndex)].Get();
  if (!step) return;
  currentTutorial = tutorials[static_cast<std::size_t>(tutourIndex)];
  step->Enable(flasks);
}

void UIStandartTutorialHandler::DisableAll() {
  // Goes through the whole list, so steps other than the current one are hidden too.
  for (const auto& tutorial : tutorials)
    if (StandartTutorial* step = tutorial.Get()) step->Disable();
  currentTutorial.Reset();
}

void UIStandartTutorialHandler::OnFlaskClicked(UIFlask& flask) {
  if (StandartTutorial* active = currentTutorial.Get()) active->OnFlaskClicked(flask);
}

void UIStandartTutorialHandler::OnFlasksRebuilt(const std::vector<UIFlask*>& flasks) {
  if (StandartTutorial* active = currentTutorial.Get()) active->OnFlasksRebuilt(flasks);
}

void UIStandartTutorialHandler::OnBoardChanged(const UIFlask* selected) {
  if (StandartTutorial* active = currentTutorial.Get()) active->OnBoardChanged(selected);
}

}  // namespace Lumivar
