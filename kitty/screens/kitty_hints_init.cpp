/*
 * Counts completed standard levels and, once the count matches the configured number on a return
 * from the finish screen to the game, shows the kitty's reminder a single time. Switching to the
 * Kitty quest first clears the count and ends the watch.
 */
#include "kitty/screens/kitty_hints_init.h"

#include "flow/config/kitty_config.h"
#include "flow/game_controller.h"
#include "flow/standart_levels_controller.h"
#include "flow/ui_controller.h"
#include "kitty/kitty_quest_controller.h"
#include "kitty/screens/kitty_hint.h"
#include "presentation/hints/ui_hints_view.h"

namespace Lumivar {

void KittyHintsInit::Initialize(UIHintsView& hints, GameController& game, UIController& ui, KittyQuestController& kitty,
                                StandartLevelsController& standart) {
  hintsView = &hints;
  gameController = &game;
  uiController = &ui;
  kittyQuestController = &kitty;
  standartLevelsController = &standart;
  isEnabled = kitty.IsEnabled;
  if (isEnabled) {
    Subscribe();
    return;
  }
  // The quest may report its state later, so the first report decides and the subscription is then
  // dropped.
  enabledChanged = kitty.OnEnabledChanged.Attach([this](bool enabled) {
    enabledChanged.Reset();
    isEnabled = enabled;
    if (isEnabled) Subscribe();
  });
}

void KittyHintsInit::Subscribe() {
  subscriptions += standartLevelsController->OnLevelCompleted().Attach([this](int, const std::shared_ptr<Level>&) {
    if (isEnabled) ++levelCompletedInRow;
  });
  subscriptions += gameController->OnGameTypeChanged.Attach([this](GameType type) {
    if (type != GameType::KittyQuest) return;
    isEnabled = false;
    levelCompletedInRow = 0;
    Unsubscribe();
  });
  subscriptions += uiController->OnStateChanged().Attach([this](UIState* state) { OnStateChanged(state); });
}

void KittyHintsInit::OnStateChanged(const UIState* state) {
  const UIState* previous = uiController->PreviousState();
  if (!state || state->State() != UIViews::Game || !previous || previous->State() != UIViews::Finish) return;
  // An exact match, so a count that has gone past the number no longer brings the hint.
  if (levelCompletedInRow != KittyConfig::FORGOTTEN_ABOUT_ME_HINT_LEVELS_COUNT) return;
  Unsubscribe();
  ShowHint();
}

void KittyHintsInit::ShowHint() { StartRoutine(HintRoutine()); }

Engine::Routine KittyHintsInit::HintRoutine() {
  // Without an ad callback this is false and the hint does not wait.
  std::function<bool()> adShowing = [this] { return isAdsWillDisplayed && isAdsWillDisplayed(); };
  co_await Engine::WaitWhile{adShowing};
  if (hintsView) {
    // The button is looked up after the wait; if it is gone, the bubble's pointer is centred.
    ShowKittyHint(*hintsView, KittyConstants::FORGOTTEN_ABOUT_ME_HINT_KEY, HINT_DISPLAY_TIME,
                  kittyButtonTransform.Get());
  }
}

}  // namespace Lumivar
