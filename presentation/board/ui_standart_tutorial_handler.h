// UIStandartTutorialHandler: the tutorial steps of the standard board, one per tutorial preset
// by position, and the step active now. The board enables the step of the preset in play on
// each level load and passes it the taps; DisableAll hides every step and leaves none active,
// so taps after a won tutorial level bring nothing back.
#pragma once

#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "presentation/board/standart_tutorial.h"
#include "presentation/board/ui_flask.h"

namespace Lumivar {

class UIStandartTutorialHandler : public Engine::Component {
 public:
  // Position = tutorial preset index; a preset past the list (or a step gone) shows no hints.
  std::vector<Engine::Handle<StandartTutorial>> tutorials;

  void SetData(const std::vector<UIFlask*>& flasks, int tutourIndex);
  void DisableAll();
  void OnFlaskClicked(UIFlask& flask);
  // The board rebuilt its views of the same level: the active step follows them.
  void OnFlasksRebuilt(const std::vector<UIFlask*>& flasks);
  // The board settled (a tap it took, a pour back): the active step shows the next move.
  void OnBoardChanged(const UIFlask* selected);

  StandartTutorial* CurrentTutorial() const { return currentTutorial.Get(); }
  std::string TypeName() const override { return "UIStandartTutorialHandler"; }

 private:
  Engine::Handle<StandartTutorial> currentTutorial;
};

}  // namespace Lumivar
