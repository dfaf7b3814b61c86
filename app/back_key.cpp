/*
 * Subscribes to key events at start and passes each press of Escape down a chain of checks, where
 * the first layer that takes it ends the chain. With no layer open and no matching screen, OnBack
 * returns false and changes nothing.
 */
#include "app/back_key.h"

#include "achievements/screens/ui_achievement_view.h"
#include "engine/input/input_system.h"
#include "engine/scene/scene.h"
#include "flow/debug_view.h"
#include "flow/ui_controller.h"
#include "kitty/screens/ui_kitty_quest_view.h"
#include "monetisation/ui_rate_view.h"
#include "platform/review/desktop_in_app_review.h"

namespace Lumivar {
void BackKey::OnStart() {
  keys = GetScene().System<Engine::InputSystem>().OnKey.Attach([this](const Engine::KeyEvent& event) {
    if (event.down && event.key == Engine::KEY_ESCAPE) OnBack();
  });
}

bool BackKey::OnBack() {
  if (review && review->IsSheetShowing()) {
    review->SheetNotNow();
    return true;
  }
  if (debugView && debugView->IsShown()) {
    debugView->OnCloseClicked();
    return true;
  }
  // The view decides for itself whether it had something to close; false lets the press go on to
  // the current screen.
  if (kittyQuestView && kittyQuestView->OnBack()) return true;
  const UIState* current = uiController ? uiController->CurrentState() : nullptr;
  if (!current) return false;
  if (rateView && current == rateView) {
    rateView->OnCloseButtonClick();
    return true;
  }
  if (achievementView && current == achievementView) {
    achievementView->OnSkipAchieveAnimationClick();
    return true;
  }
  return false;
}

}  // namespace Lumivar
