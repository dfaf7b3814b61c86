/*
 * Runs the game screen as a chain of subscriptions: the game controller's type selects a board and
 * its levels controller, and the level loaded there drives the buttons. When one link changes,
 * those below it are dropped and rebuilt, so an earlier board or level no longer reaches the
 * screen. Clicks act on the current level, whose events then refresh the undo and extra flask
 * buttons; keys are turned into taps on the same controls. A board's win starts a delayed move to
 * the finish screen.
 */
#include "presentation/ui_game_view.h"

#include "achievements/achievement_manager.h"
#include "engine/input/input_system.h"
#include "engine/scene/node.h"
#include "flow/game_controller.h"
#include "kitty/kitty_quest_controller.h"
#include "sound/sound.h"
#include "sound/sound_controller.h"

namespace Lumivar {

void UIGameView::Initialize(AchievementManager& achievements, GameController& game, KittyQuestController& kitty) {
  achievementManager = &achievements;
  gameController = &game;
  kittyQuestController = &kitty;
}

void UIGameView::OnStart() {
  UIState::OnStart();
  // A button the scene leaves out is skipped. The click sound plays before the action, so it is
  // heard even when the level refuses the action.
  auto wire = [this](Engine::Button* button, void (UIGameView::*action)()) {
    if (!button) return;
    buttonClicks += button->onClick.Attach([this, action] {
      SoundController::Play(Sound::SYSTEM_BUTTON);
      (this->*action)();
    });
  };
  keys = GetScene().System<Engine::InputSystem>().OnKey.Attach([this](const Engine::KeyEvent& event) {
    // Only the press counts; acting on the release as well would tap the control twice per
    // keystroke.
    if (event.down) OnKey(event.key, event.mods);
  });
  wire(menuButton.Get(), &UIGameView::OnMenuClicked);
  wire(restartButton.Get(), &UIGameView::OnRestartClicked);
  if (auto* undo = undoButton.Get()) wire(undo->targetButton.Get(), &UIGameView::OnUndoClicked);
  if (auto* extra = addFlaskButton.Get()) wire(extra->targetButton.Get(), &UIGameView::OnAddFlaskClicked);
}

void UIGameView::Enter() {
  if (!IsShown()) Show();
  // This redirect and the next return before anything is subscribed or the board is entered; that
  // waits for an entry that is not redirected.
  if (stateMachine && stateMachine->PreviousState() && stateMachine->PreviousState()->State() == UIViews::Finish &&
      kittyQuestController && kittyQuestController->IsEnabled && kittyQuestController->IsThreeDaysInactive) {
    StartRoutine(CoOpenKittyQuestAfterAds());
    return;
  }
  if (achievementManager && !achievementManager->PassedAchievements().empty()) {
    if (stateMachine) stateMachine->ChangeState(UIViews::Achievement);
    // Set by hand because this path never reaches the subscription below that would mark the menu.
    if (auto* menu = menuButton.Get()) menu->SetIsOn(true);
    return;
  }
  if (achievementManager) {
    achievementPassed = achievementManager->OnAchievementPassed.Attach([this](const AchievementPtr&) {
      if (auto* menu = menuButton.Get()) menu->SetIsOn(true);
    });
  }
  if (gameController) {
    gameTypeChanged = gameController->OnGameTypeChanged.Attach([this](GameType type) { SetGameType(type); });
    // Applies the current type at once, since the board has to come up without waiting for a
    // change of type.
    SetGameType(gameController->GetGameType());
  }
}

void UIGameView::Exit() {
  if (profileView) profileView->Hide();
  if (currentGameTypeView) currentGameTypeView->Exit();
  gameTypeChanged.Reset();
  achievementPassed.Reset();
  // Only a won level is let go. On any other exit the level and its events stay, so the buttons
  // keep following it until SetGameType runs again.
  if (isLevelFinished) {
    levelEvents.Clear();
    currentLevel.reset();
  }
}

void UIGameView::SetGameType(GameType gameType) {
  // lastGameType starts as Unknown, so the first known type also counts as a switch. Entering
  // again with the same type leaves the animation type alone.
  if (gameType != lastGameType) {
    for (auto* view : gameTypeViews) view->SetAnimationTypeAsSwitchModes();
    lastGameType = gameType;
  }
  if (currentGameTypeView) {
    // On a re-entry this exits the same board a second time, because UIGameView::Exit leaves the
    // pointer set; a board's Exit has to accept that.
    currentGameTypeView->Exit();
    boardFinished.Reset();
  }
  levelEvents.Clear();
  levelLoaded.Reset();
  currentGameTypeView = nullptr;
  for (auto* view : gameTypeViews) {
    if (view->gameType == gameType) currentGameTypeView = view;
  }
  if (!currentGameTypeView) return;
  currentLevelsController = currentGameTypeView->LevelsController;
  if (currentLevelsController) {
    levelLoaded = currentLevelsController->OnLevelLoaded().Attach(
        [this](int id, const std::shared_ptr<Level>& level) { OnLevelLoaded(id, level); });
    // A level loaded before this subscription goes through the same handler, so the buttons and
    // isLevelFinished are settled before the board enters.
    if (currentLevelsController->CurrentLevel()) {
      OnLevelLoaded(currentLevelsController->GlobalLevelId(), currentLevelsController->CurrentLevel());
    }
  }
  boardFinished = currentGameTypeView->OnLevelFinished.Attach([this] { OnBoardLevelFinished(); });
  currentGameTypeView->Enter();
  // Kept last, so the board and its subscriptions are complete before the screen is left.
  if (kittyQuestController && kittyQuestController->IsFirstStart && gameType == GameType::KittyQuest && stateMachine) {
    stateMachine->ChangeState(UIViews::KittyQuest);
  }
}

void UIGameView::OnLevelLoaded(int id, const std::shared_ptr<Level>& level) {
  // The list is cleared first because the attachments below add to it; otherwise the previous
  // level would go on changing the buttons.
  levelEvents.Clear();
  currentLevelId = id;
  currentLevel = level;
  if (level) {
    levelEvents += level->OnReload.Attach([this](const std::vector<FlaskPtr>&) { ResetButtons(); });
    levelEvents += level->OnUndoStepCountChanged.Attach([this](int count) { OnUndoStepCountChanged(count); });
    levelEvents += level->OnExtraFlaskAdded.Attach([this](const FlaskPtr&) { OnExtraFlaskAdded(); });
  }
  ResetButtons();
  isLevelFinished = false;
}

void UIGameView::ResetButtons() {
  if (!currentLevel) return;
  if (auto* extra = addFlaskButton.Get()) {
    extra->SetInteractable(!currentLevel->IsExtraFlasksAdded());
    extra->SetAdIconEnabled(!currentLevel->IsExtraFlasksAdded());
  }
  if (auto* undo = undoButton.Get()) {
    undo->SetText(std::to_string(currentLevel->UndoCount()));
    undo->SetAdIconEnabled(currentLevel->UndoCount() == 0);
  }
  // Forgets an earlier extra flask request, so it does not block the next click.
  extraFlaskRoutine = {};
}

void UIGameView::OnUndoStepCountChanged(int count) {
  if (auto* undo = undoButton.Get()) {
    undo->SetText(std::to_string(currentLevel ? currentLevel->UndoCount() : count));
    undo->SetAdIconEnabled(count == 0);
  }
}

void UIGameView::OnExtraFlaskAdded() {
  if (auto* extra = addFlaskButton.Get()) {
    extra->SetInteractable(false);
    extra->SetAdIconEnabled(false);
  }
}

void UIGameView::OnBoardLevelFinished() { StartRoutine(CoChangeToFinish()); }

// isLevelFinished is set before the state change because Exit reads it to decide whether to
// release the level.
Engine::Routine UIGameView::CoChangeToFinish() {
  co_await Engine::WaitSeconds{changeStateDelay};
  isLevelFinished = true;
  if (stateMachine) stateMachine->ChangeState(UIViews::Finish);
}

Engine::Routine UIGameView::CoOpenKittyQuestAfterAds() {
  std::function<bool()> adShowing = [this] { return isAdsWillDisplayed && isAdsWillDisplayed(); };
  co_await Engine::WaitWhile{adShowing};
  if (stateMachine) stateMachine->ChangeState(UIViews::KittyQuest);
}

namespace {
// Keys arrive as SDL keycodes: letters and digits are their lower-case characters.
constexpr std::uint16_t MOD_CTRL = 0x00C0;
}  // namespace

// True means the click was delivered, not that the control acted on it.
bool UIGameView::TapByKey(Engine::IPointerHandler* handler, Engine::Node* node) {
  if (!handler || !node || !node->ActiveInHierarchy()) return false;
  // The key is a tap where the control is drawn: whatever covers it (a pop-up, the debug
  // panel) takes it instead, and the control's own rules (a flask in flight, a completed
  // flask, a button that is not interactable) still decide.
  auto& input = GetScene().System<Engine::InputSystem>();
  Engine::PointerEventData tap;
  tap.position = tap.pressPosition = node->Rect().WorldRect().Center();
  if (input.HandlerAt(tap.position) != handler) return false;
  handler->OnPointerClick(tap);
  return true;
}

void UIGameView::OnKey(std::int32_t key, std::uint16_t mods) {
  if (!stateMachine || stateMachine->CurrentState() != this) return;
  // A full-screen ad covers the game: its keys wait for it to close, as its taps do.
  if (isAdsWillDisplayed && isAdsWillDisplayed()) return;
  // An open profile takes every key, so a shortcut cannot change the level behind it.
  if (profileView && profileView->IsShown()) {
    if (key == Engine::KEY_ESCAPE) profileView->Hide();
    return;
  }
  auto press = [this](Engine::Button* button) {
    if (button) TapByKey(button, button->GetNode());
  };
  // The mask covers both Ctrl keys, and either one is enough; Z alone does nothing.
  if (key == 'u' || (key == 'z' && (mods & MOD_CTRL))) {
    if (auto* undo = undoButton.Get()) press(undo->targetButton.Get());
  } else if (key == 'r') {
    press(restartButton.Get());
  } else if (key == 'e') {
    if (auto* extra = addFlaskButton.Get()) press(extra->targetButton.Get());
  } else if (key >= '0' && key <= '9' && currentGameTypeView) {
    // Keys follow the keyboard row: '1' gives index 0, '9' gives 8 and '0' gives 9. With six
    // flasks, '7' gives 6 and is ignored.
    const std::size_t index = key == '0' ? 9 : static_cast<std::size_t>(key - '1');
    const auto views = currentGameTypeView->FlaskViews();
    if (index < views.size()) TapByKey(views[index], views[index]->GetNode());
  }
}

void UIGameView::OnMenuClicked() {
  if (auto* menu = menuButton.Get()) menu->SetIsOn(false);
  if (profileView) profileView->Show();
}

void UIGameView::OnRestartClicked() {
  if (currentLevel) currentLevel->Reload();
}

void UIGameView::OnUndoClicked() {
  if (currentLevel) currentLevel->TryUndoStep();
}

void UIGameView::OnAddFlaskClicked() {
  // One request at a time: further clicks are dropped while the first still waits for a pour to
  // end.
  if (extraFlaskRoutine && IsRoutineRunning(extraFlaskRoutine)) return;
  extraFlaskRoutine = StartRoutine(CoAddExtraFlask());
}

Engine::Routine UIGameView::CoAddExtraFlask() {
  std::function<bool()> pouring = [this] { return currentGameTypeView && currentGameTypeView->HasPourInFlight(); };
  co_await Engine::WaitWhile{pouring};
  // The level is read after the wait, so the flask goes to whichever level is current by then.
  if (currentLevel) currentLevel->TryAddExtraFlask();
  extraFlaskRoutine = {};
}

}  // namespace Lumivar
