/*
 * Picks the pop-up for the state of the quest and decides where the player goes once it closes.
 * Each choice in Enter hands ShowPopUp a callback, which the pop-up receives on entering, so the
 * change of game or screen waits there and Enter itself returns at once. The same ShowPopUp serves
 * the overlays, whose callback hides the view again instead of changing the screen.
 */
#include "kitty/screens/ui_kitty_quest_view.h"

#include "engine/scene/node.h"
#include "flow/config/kitty_config.h"
#include "flow/game_controller.h"
#include "kitty/kitty_quest_controller.h"
#include "kitty/screens/kitty_hint.h"
#include "presentation/hints/ui_hints_view.h"

namespace Lumivar {

void UIKittyQuestView::Initialize(GameController& game, KittyQuestController& kitty, UIHintsView& hints) {
  gameController = &game;
  kittyQuestController = &kitty;
  hintsView = &hints;
}

void UIKittyQuestView::ChangeState(UIViews view) {
  if (stateMachine) stateMachine->ChangeState(view);
}

void UIKittyQuestView::Enter() {
  UIState::Enter();
  isOverlay = false;
  KittyQuestController* kitty = kittyQuestController;
  if (!kitty || !gameController) return;
  if (kitty->IsFirstStart) {
    // Marked as shown on opening, not on closing, so leaving the screen early still counts as
    // seen.
    kitty->SetFirstStartPopUpShowed();
    ShowPopUp(firstStartPopUp, [this] {
      gameController->SetGameType(GameType::KittyQuest);
      ChangeState(UIViews::Game);
      // The hint outlives this screen: its timer lives on the screen's scene.
      switchModesHint = Engine::TimerQueue::Of(GetScene())
                            .After(
                                KittyConfig::SWITCH_MODES_HINT_DELAY,
                                [this] {
                                  if (hintsView)
                                    ShowKittyHint(*hintsView, KittyConstants::SWITCH_MODES_HINT_KEY,
                                                  SWITCH_MODES_HINT_TIME, kittyButtonTransform.Get());
                                },
                                "switch modes hint");
      switchedAway = gameController->OnGameTypeChanged.Attach([this](GameType type) { OnSwitchedAway(type); });
    });
  } else if (kitty->IsThreeDaysInactive) {
    kitty->SetThreeDaysInactivePopUpShowed();
    ShowPopUp(threeDaysInactivePopUp, [this] {
      gameController->SetGameType(GameType::KittyQuest);
      ChangeState(UIViews::Game);
    });
  } else if (kitty->IsFourDaysActive && gameController->GetGameType() == GameType::Standart) {
    // While the Kitty game is on, this branch is passed over without being marked, so the streak
    // pop-up can still come on a later entry from the standard game.
    kitty->SetFourDaysActivePopUpShowed();
    ShowPopUp(fourDaysActivePopUp, [this] { ChangeState(UIViews::Game); });
  } else if (kitty->IsTodayCompleted()) {
    ShowPopUp(finalPopUp, [this] {
      if (stateMachine) stateMachine->ChangeToPreviousState();
    });
  } else {
    ShowPopUp(bottleFillingPopUp, [this] {
      if (stateMachine) stateMachine->ChangeToPreviousState();
    });
  }
}

// The player did what the switch-modes hint asks: it goes, or never comes when still waiting.
void UIKittyQuestView::OnSwitchedAway(GameType type) {
  // A notice about the Kitty game must leave the hint waiting; only a switch to another type ends
  // it.
  if (type == GameType::KittyQuest) return;
  switchedAway.Reset();
  switchModesHint.Cancel();
  if (hintsView) HideKittyHint(*hintsView, KittyConstants::SWITCH_MODES_HINT_KEY);
}

void UIKittyQuestView::Exit() {
  if (currentPopUp) currentPopUp->Exit();
  currentPopUp = nullptr;
  UIState::Exit();
}

void UIKittyQuestView::ShowPopUp(UIKittyPopUp* popUp, std::function<void()> onPopUpClosed) {
  // The earlier pop-up leaves before the pointer is replaced, so two are not up together. A null
  // pop-up shows nothing and its callback is dropped.
  if (currentPopUp) currentPopUp->Exit();
  currentPopUp = popUp;
  if (popUp) popUp->Enter(std::move(onPopUpClosed));
}

void UIKittyQuestView::ShowAsOverlay(UIKittyPopUp* popUp) {
  isOverlay = true;
  Show();
  ShowPopUp(popUp, [this] {
    // The pointer is cleared before Hide, so the closed pop-up is not taken for the current one.
    currentPopUp = nullptr;
    isOverlay = false;
    Hide();
  });
}

void UIKittyQuestView::ShowTodayCompletedPopUp() { ShowAsOverlay(todayCompletedPopUp); }
void UIKittyQuestView::ShowProgressView() { ShowAsOverlay(progressPopUp); }

bool UIKittyQuestView::OnBack() {
  // False lets the caller handle the back key itself, as no pop-up has used it.
  UIKittyPopUp* popUp = CurrentPopUp();
  if (!popUp) return false;
  popUp->OnBack();
  return true;
}

UIKittyPopUp* UIKittyQuestView::CurrentPopUp() const {
  // The callbacks set in Enter do not clear the pointer, so a pop-up that has already closed is
  // filtered out here.
  return currentPopUp && currentPopUp->IsShown() ? currentPopUp : nullptr;
}

}  // namespace Lumivar
