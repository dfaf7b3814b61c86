// UIState: a full screen of the game, one state of the screen state machine. Entering shows
// it and exiting hides it with the view fade; screens that do more override Enter/Exit and
// call these first.
#pragma once

#include <string>

#include "flow/state.h"
#include "flow/state_machine_behaviour.h"
#include "flow/ui_base.h"
#include "flow/ui_views.h"

namespace Lumivar {

class UIState : public UIBase, public IState<UIViews> {
 public:
  UIState() = default;
  explicit UIState(UIViews key) : state(key) {}

  UIViews state = UIViews::Game;
  StateMachineBehaviour<UIState, UIViews>* stateMachine = nullptr;

  UIViews State() const override { return state; }
  void Enter() override { Show(); }
  void Exit() override { Hide(); }
  void Reload() override {
    Exit();
    Enter();
  }
  virtual void Initialize(StateMachineBehaviour<UIState, UIViews>& machine) { stateMachine = &machine; }

  std::string TypeName() const override { return "UIState"; }
};

// "<node name> (<key>)", the screen as the state machine's log names it.
std::string ToString(const UIState& state);

}  // namespace Lumivar
