// UIController: the screen state machine of the game. Exactly one full screen is current once
// start-up has entered the initial one.
//
// Contract:
// - Initialize() collects every UIState in the scene (inactive ones too), gives each this
//   machine, and hides all but those keyed initialState; it enters none. A key of UIViews
//   without a screen, or with two, is logged as an error: the scene is incomplete.
// - SetDefaultState() changes to initialState.
#pragma once

#include <string>

#include "flow/state_machine_behaviour.h"
#include "flow/ui_state.h"
#include "flow/ui_views.h"

namespace Lumivar {

class UIController : public StateMachineBehaviour<UIState, UIViews> {
 public:
  UIViews initialState = UIViews::Game;

  void Initialize();
  void SetDefaultState();
  // The screen with the key (nullptr when none).
  UIState* StateOf(UIViews key) const;

  std::string TypeName() const override { return "UIController"; }
};

}  // namespace Lumivar
