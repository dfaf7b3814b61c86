// UIKittyQuestButton: the kitty on the game screen. Hidden until the quest is enabled; then
// in the standard game it shows the kitty — springing out of its portal the first time, then
// idling, or asleep once the day is completed — and in the Kitty game the standard game's
// icon. A tap switches between the two games, or, while the kitty sleeps, opens the
// today-completed pop-up and changes nothing else.
//
// Hints (only before the Kitty quest has been entered in this run): during the first start the
// first-time hint 2 s after the kitty shows; if the player then wins a standard level without
// trying the quest, the help-me hint comes 4 s after returning to the game screen from the
// finish screen (after any full-screen advertisement), then a bouncing finger, hidden on a
// game type change, a standard win or a restart.
//
// The button is seen only while the game screen is the current screen: under the finish screen,
// rate-us, the achievements or the Kitty story it fades out as they come in (its kitty keeps
// its colours where the other buttons grey out), and back when the game screen returns.
#pragma once

#include <functional>

#include "common/event.h"
#include "engine/scene/handle.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "flow/game_type.h"
#include "flow/ui_base.h"

namespace Lumivar {

class GameController;
class KittyQuestController;
class StandartLevelsController;
class UIController;
class UIHintsView;
class UIKittyQuestView;
class UIState;

class UIKittyQuestButton : public UIBase {
 public:
  Engine::Handle<Engine::CanvasGroup> standartGameIcon;
  Engine::Handle<Engine::SkeletonAnimation> kittySkeleton;
  Engine::Handle<Engine::Button> button;
  std::string portalAnim = "portal", idleAnim = "idle", sleepAnim = "sleep";
  float delayShowFirstTimeHint = 2;
  float delayShowHelpMePleaseHint = 4;
  float hitDisplayTime = 5;
  Engine::Handle<Engine::CanvasGroup> fingerHit;
  float fingerShowDelay = 0.5f;
  float fingerFadeTime = 0.25f;
  // Canvas units (the finger is a few dozen units tall).
  float fingerAdditionMovePositionY = 28;
  float fingerMoveTime = 1;
  // The advertisement wrapper's "a full-screen advertisement is showing"; none: never.
  std::function<bool()> isAdsWillDisplayed;

  // Hidden at once: the icon transparent, the kitty off, no taps.
  void SetHidden();
  void Initialize(GameController& gameController, KittyQuestController& kittyQuestController,
                  StandartLevelsController& standartLevelsController, UIController& uiController,
                  UIKittyQuestView& kittyQuestView, UIHintsView& hintsView);
  void OnButtonClick();
  void ShowTodayCompletedPopUp();
  void ShowHelpMePleaseHint();
  void UpdateView();
  void SetView(GameType type);

  // "hidden", "idle" (the kitty awake, its entrance included), "sleep" or "standardIcon".
  std::string State() const;
  Engine::SkeletonAnimation* Kitty() const { return kittySkeleton.Get(); }
  bool IsFingerShown() const;
  bool IsKittyEntered() const { return isKittyEntered; }

  void OnEnabled() override;
  void OnDisabled() override;
  std::string TypeName() const override { return "UIKittyQuestButton"; }

 private:
  void Subscribe();
  void Unsubscribe();
  void OnEnabledChanged(bool enabled);
  void PlaySleepAnimation();
  void PlayIdleAnimation();
  Engine::Routine FirstTimeHint();
  Engine::Routine HelpMePleaseHint();
  void OnStateChanged(const UIState* state);
  void OnScreenChanged(const UIState* state);
  void ShowFinger();
  void HideFinger();

  GameController* gameController = nullptr;
  KittyQuestController* kittyQuestController = nullptr;
  StandartLevelsController* standartLevelsController = nullptr;
  UIController* uiController = nullptr;
  UIKittyQuestView* kittyQuestView = nullptr;
  UIHintsView* hintsView = nullptr;
  bool isInitialized = false, isSubscribed = false, isKittyEntered = false, isContinuePlaying = false,
       isPortaleAnimationShowed = false, isShownAsEnabled = false, firstTimeHintStarted = false;
  Engine::TweenHandle fingerSequence;
  Engine::Vec2 fingerStart;
  bool fingerStartRecorded = false;
  Common::Subscription clicks, enabledChanged, portalEnded, screenChanged;
  Common::Subscriptions listeners;      // game type, day completed, data updated
  Common::Subscriptions hintListeners;  // the wait for a standard win, then for the game screen
  Common::Subscriptions fingerListeners;
};

}  // namespace Lumivar
