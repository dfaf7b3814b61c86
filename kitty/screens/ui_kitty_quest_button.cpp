/*
 * Drives the button that switches between the standard game and the Kitty quest, and the hints
 * that lead a new player to it. Initialize wires it up; after that the quest's enabled state
 * decides whether it listens and reacts, while the current screen only fades it. SetView turns the
 * game type into an icon or a kitty animation. The hints form a chain: a first bubble, then after
 * a standard win and the return to the game a second bubble, then a finger. Entering the quest
 * sets isKittyEntered, which each stage checks before going on.
 */
#include "kitty/screens/ui_kitty_quest_button.h"

#include "engine/scene/node.h"
#include "engine/tween/tweens.h"
#include "flow/config/kitty_config.h"
#include "flow/devlog/dev_log.h"
#include "flow/game_controller.h"
#include "flow/standart_levels_controller.h"
#include "flow/ui_controller.h"
#include "kitty/kitty_quest_controller.h"
#include "kitty/screens/kitty_hint.h"
#include "kitty/screens/ui_kitty_quest_view.h"
#include "presentation/hints/ui_hints_view.h"
#include "sound/sound.h"
#include "sound/sound_controller.h"

namespace Lumivar {

void UIKittyQuestButton::SetHidden() {
  if (auto* icon = standartGameIcon.Get()) icon->alpha = 0;
  if (auto* kitty = kittySkeleton.Get()) kitty->GetNode()->SetActive(false);
  // Input is switched off here, while the group's alpha is left to OnScreenChanged.
  if (auto* group = CanvasGroup()) group->interactable = group->blocksRaycasts = false;
  if (auto* finger = fingerHit.Get()) finger->GetNode()->SetActive(false);
  isShownAsEnabled = false;
}

void UIKittyQuestButton::Initialize(GameController& game, KittyQuestController& kitty,
                                    StandartLevelsController& standart, UIController& ui, UIKittyQuestView& view,
                                    UIHintsView& hints) {
  gameController = &game;
  kittyQuestController = &kitty;
  standartLevelsController = &standart;
  uiController = &ui;
  kittyQuestView = &view;
  hintsView = &hints;
  isInitialized = true;
  if (auto* b = button.Get()) clicks = b->onClick.Attach([this] { OnButtonClick(); });
  screenChanged = ui.OnStateChanged().Attach([this](UIState* state) { OnScreenChanged(state); });
  // The event reports changes only, so the screen already open is applied by hand. The enabled
  // state below is treated the same way.
  if (const UIState* current = ui.CurrentState()) OnScreenChanged(current);
  enabledChanged = kitty.OnEnabledChanged.Attach([this](bool enabled) { OnEnabledChanged(enabled); });
  if (kitty.IsEnabled) OnEnabledChanged(true);
}

void UIKittyQuestButton::OnScreenChanged(const UIState* state) {
  Engine::CanvasGroup* group = CanvasGroup();
  if (!group) return;
  const float target = state && state->State() == UIViews::Game ? 1.0f : 0.0f;
  // The earlier fade is killed so that two quick screen changes do not drive the same alpha in
  // opposite directions.
  Engine::TweenManager::Of(GetScene()).Kill(group);
  if (animationTime > 0 && IsActiveAndEnabled()) {
    Engine::Tweens::Fade(*group, target, animationTime).SetEase(Engine::Ease::Linear);
  } else {
    // An inactive button, or a time of 0, gets its final alpha at once.
    group->alpha = target;
  }
}

void UIKittyQuestButton::OnEnabledChanged(bool enabled) {
  if (!enabled) {
    // Only the game and quest listeners are dropped. The enabledChanged subscription stays, so the
    // quest can bring the button back.
    Unsubscribe();
    SetHidden();
    return;
  }
  // Set before UpdateView, which returns early while this is false.
  isShownAsEnabled = true;
  if (auto* group = CanvasGroup()) group->interactable = group->blocksRaycasts = true;
  UpdateView();
}

void UIKittyQuestButton::OnEnabled() {
  if (isInitialized && isShownAsEnabled) Subscribe();
}

void UIKittyQuestButton::OnDisabled() { Unsubscribe(); }

void UIKittyQuestButton::Subscribe() {
  // UpdateView calls this on every refresh; without the flag each handler would be attached again
  // and run several times per event.
  if (isSubscribed || !gameController || !kittyQuestController) return;
  isSubscribed = true;
  listeners += gameController->OnGameTypeChanged.Attach([this](GameType type) { SetView(type); });
  listeners += kittyQuestController->OnTodayCompleted.Attach([this] { PlaySleepAnimation(); });
  listeners += kittyQuestController->OnDataUpdated.Attach([this] { UpdateView(); });
}

void UIKittyQuestButton::Unsubscribe() {
  listeners.Clear();
  isSubscribed = false;
}

void UIKittyQuestButton::UpdateView() {
  if (!isInitialized || !isShownAsEnabled) return;
  Subscribe();
  SetView(gameController->GetGameType());
}

// One tap can lead here twice, through OnGameTypeChanged and through OnButtonClick's own call, so
// a repeat must not restart anything: the animation methods check what is playing and the hint has
// its own flag.
void UIKittyQuestButton::SetView(GameType type) {
  Engine::CanvasGroup* icon = standartGameIcon.Get();
  Engine::SkeletonAnimation* kitty = kittySkeleton.Get();
  if (type == GameType::KittyQuest) {
    if (icon) Engine::Tweens::Fade(*icon, 1, animationTime).SetEase(Engine::Ease::Linear);
    if (kitty) kitty->GetNode()->SetActive(false);
    // The first-time and help-me bubbles are answered: the player found the quest.
    if (!isKittyEntered && hintsView && hintsView->IsHintShown()) hintsView->Hide();
    isKittyEntered = true;
    HideFinger();
  } else if (type == GameType::Standart) {
    if (icon) Engine::Tweens::Fade(*icon, 0, animationTime).SetEase(Engine::Ease::Linear);
    if (kitty) kitty->GetNode()->SetActive(true);
    if (kittyQuestController->IsTodayCompleted()) {
      PlaySleepAnimation();
    } else {
      PlayIdleAnimation();
    }
    // The flag keeps later returns to the standard game from starting a second hint routine.
    if (kittyQuestController->IsFirstStart && !isKittyEntered && !firstTimeHintStarted) {
      firstTimeHintStarted = true;
      StartRoutine(FirstTimeHint());
    }
  } else {
    DevLog::Log(DebugLogType::Game, "Unknown game type");
  }
}

void UIKittyQuestButton::PlaySleepAnimation() {
  // Sleep uses up the entrance: a later idle starts directly. The pending subscription is dropped
  // as well, or the entrance's end would replace sleep with idle.
  isPortaleAnimationShowed = true;
  portalEnded.Reset();
  Engine::SkeletonAnimation* kitty = kittySkeleton.Get();
  if (!kitty || (kitty->CurrentAnimation() == sleepAnim && kitty->IsLooping())) return;
  kitty->SetAnimation(sleepAnim, true);
}

void UIKittyQuestButton::PlayIdleAnimation() {
  Engine::SkeletonAnimation* kitty = kittySkeleton.Get();
  if (!kitty) return;
  // The entrance plays once for this button, and idle takes over when it completes.
  if (!isPortaleAnimationShowed) {
    isPortaleAnimationShowed = true;
    kitty->ClearAnimation();
    kitty->SetAnimation(portalAnim, false);
    SoundController::Play(Sound::KITTY_PORTAL_BUTTON_START);
    portalEnded = kitty->OnComplete.Attach([this](const std::string& name) {
      if (name != portalAnim) return;
      // Reset here so that the Active check below no longer reports an entrance in progress.
      portalEnded.Reset();
      if (auto* k = kittySkeleton.Get()) k->SetAnimation(idleAnim, true);
    });
    return;
  }
  if (portalEnded.Active()) return;  // the entrance is still playing; idle follows it
  if (kitty->CurrentAnimation() == idleAnim && kitty->IsLooping()) return;
  kitty->SetAnimation(idleAnim, true);
}

void UIKittyQuestButton::OnButtonClick() {
  SoundController::Play(Sound::SYSTEM_BUTTON);
  if (!gameController || !kittyQuestController) return;
  // Once the day is complete a tap opens the pop-up and leaves the game type as it is.
  if (kittyQuestController->IsTodayCompleted()) {
    ShowTodayCompletedPopUp();
    return;
  }
  switch (gameController->GetGameType()) {
    case GameType::KittyQuest:
      gameController->SetGameType(GameType::Standart);
      break;
    case GameType::Standart:
      gameController->SetGameType(GameType::KittyQuest);
      break;
    default:
      DevLog::Log(DebugLogType::Game, "Unknown game type");
      return;
  }
  SetView(gameController->GetGameType());
}

void UIKittyQuestButton::ShowTodayCompletedPopUp() {
  if (kittyQuestView) kittyQuestView->ShowTodayCompletedPopUp();
}

// The checks run from strongest to weakest. "idle" is what remains, so it also covers the entrance
// animation and a missing skeleton.
std::string UIKittyQuestButton::State() const {
  if (!isShownAsEnabled) return "hidden";
  if (gameController && gameController->GetGameType() == GameType::KittyQuest) return "standardIcon";
  const Engine::SkeletonAnimation* kitty = kittySkeleton.Get();
  if (kitty && kitty->CurrentAnimation() == sleepAnim) return "sleep";
  return "idle";
}

// ---- hints

Engine::Routine UIKittyQuestButton::FirstTimeHint() {
  co_await Engine::WaitSeconds{delayShowFirstTimeHint};
  // The player may have entered the quest during the wait, so the flag is read again after it.
  if (isKittyEntered) co_return;
  if (hintsView) ShowKittyHint(*hintsView, KittyConstants::FIRST_TIME_HINT_KEY, hitDisplayTime, GetNode());
  if (!standartLevelsController) co_return;
  // The next standard win: a player who keeps playing without trying the quest.
  hintListeners += standartLevelsController->OnLevelCompleted().Attach([this](int, const std::shared_ptr<Level>&) {
    // Only the first win counts: the win listener is dropped and replaced by one that waits for
    // the screen change.
    hintListeners.Clear();
    if (isKittyEntered || !uiController) return;
    isContinuePlaying = true;
    hintListeners += uiController->OnStateChanged().Attach([this](UIState* state) { OnStateChanged(state); });
  });
}

void UIKittyQuestButton::OnStateChanged(const UIState* state) {
  // Only the step from the finish screen back to the game counts. Other changes are ignored and
  // the listener stays for the next one.
  if (!state || state->State() != UIViews::Game || !uiController->PreviousState() ||
      uiController->PreviousState()->State() != UIViews::Finish) {
    return;
  }
  hintListeners.Clear();
  if (!isKittyEntered) ShowHelpMePleaseHint();
}

void UIKittyQuestButton::ShowHelpMePleaseHint() { StartRoutine(HelpMePleaseHint()); }

Engine::Routine UIKittyQuestButton::HelpMePleaseHint() {
  // When no function has been set this is false and the wait ends at once.
  std::function<bool()> adShowing = [this] { return isAdsWillDisplayed && isAdsWillDisplayed(); };
  co_await Engine::WaitWhile{adShowing};
  co_await Engine::WaitSeconds{delayShowHelpMePleaseHint};
  if (isKittyEntered) co_return;
  if (hintsView) ShowKittyHint(*hintsView, KittyConstants::HELP_ME_PLEASE_HINT_KEY, hitDisplayTime, GetNode());
  // The bubble's display time is counted in, so the finger follows it: 5 s of display and a delay
  // of 1 s would make 6 s.
  co_await Engine::WaitSeconds{hitDisplayTime + fingerShowDelay};
  if (!isKittyEntered) ShowFinger();
}

void UIKittyQuestButton::ShowFinger() {
  Engine::CanvasGroup* finger = fingerHit.Get();
  if (!finger) return;
  Engine::Node* node = finger->GetNode();
  // The resting place is recorded before the first movement, and each showing starts from it;
  // otherwise a finger stopped in mid-move would drift.
  if (!fingerStartRecorded) {
    fingerStartRecorded = true;
    fingerStart = node->Rect().anchoredPosition;
  }
  auto& tweens = Engine::TweenManager::Of(GetScene());
  // The movement targets the node and the fade targets the canvas group, so each needs its own
  // Kill.
  tweens.Kill(node);
  tweens.Kill(finger);
  node->Rect().anchoredPosition = fingerStart;
  node->SetActive(true);
  finger->alpha = 0;
  // Moves to the offset and back without end, so it has to be killed. Naming the node as target
  // lets the Kill above find it on the next showing.
  fingerSequence =
      Engine::Tweens::Sequence(GetScene())
          .Append(Engine::Tweens::AnchorPosY(*node, fingerStart.y + fingerAdditionMovePositionY, fingerMoveTime))
          .Append(Engine::Tweens::AnchorPosY(*node, fingerStart.y, fingerMoveTime))
          .SetLoops(-1)
          .SetTarget(node);
  Engine::Tweens::Fade(*finger, 1, fingerFadeTime).SetEase(Engine::Ease::Linear);
  // The finger goes away on a change of game type, a standard win or a reload of the level that is
  // current now.
  fingerListeners.Clear();
  if (gameController) fingerListeners += gameController->OnGameTypeChanged.Attach([this](GameType) { HideFinger(); });
  if (standartLevelsController) {
    fingerListeners += standartLevelsController->OnLevelCompleted().Attach(
        [this](int, const std::shared_ptr<Level>&) { HideFinger(); });
    if (const auto& level = standartLevelsController->CurrentLevel()) {
      fingerListeners += level->OnReload.Attach([this](const std::vector<FlaskPtr>&) { HideFinger(); });
    }
  }
}

void UIKittyQuestButton::HideFinger() {
  // Dropped first, so that a second event during the fade does not start another one.
  fingerListeners.Clear();
  Engine::CanvasGroup* finger = fingerHit.Get();
  if (!finger || !finger->GetNode()->ActiveSelf()) return;
  Engine::Tweens::Fade(*finger, 0, fingerFadeTime).SetEase(Engine::Ease::Linear).OnComplete([this] {
    // The movement goes on during the fade and ends only when the finger is invisible.
    fingerSequence.Kill();
    if (auto* f = fingerHit.Get()) f->GetNode()->SetActive(false);
  });
}

bool UIKittyQuestButton::IsFingerShown() const {
  const Engine::CanvasGroup* finger = fingerHit.Get();
  // Still true while the finger fades out, since its node is switched off at the end of the fade.
  return finger && finger->GetNode()->ActiveSelf();
}

}  // namespace Lumivar
