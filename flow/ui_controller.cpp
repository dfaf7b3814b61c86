/*
 * Gathers the scene's screens into the state machine and reports keys that do not have exactly one
 * screen.
 */
#include "flow/ui_controller.h"

#include "engine/core/log.h"
#include "engine/scene/scene.h"

namespace Lumivar {

void UIController::Initialize() {
  states = GetScene().FindAll<UIState>(/*includeInactive=*/true);
  for (UIState* screen : states) {
    screen->Initialize(*this);
    if (screen->State() != initialState) screen->Hide();
  }
  defaultState = StateOf(initialState);
  for (UIViews key : ALL_UI_VIEWS) {
    int count = 0;
    for (const UIState* screen : states) count += screen->State() == key ? 1 : 0;
    // A wrong count is only logged: with two screens for a key, lookups take the first in states;
    // with none, StateOf returns nullptr.
    if (count != 1) Engine::Log::Error("UIController: {} screens for {}; expected one", count, ToString(key));
  }
}

void UIController::SetDefaultState() { ChangeState(initialState); }

UIState* UIController::StateOf(UIViews key) const {
  for (UIState* screen : states)
    if (screen->State() == key) return screen;
  return nullptr;
}

}  // namespace Lumivar
