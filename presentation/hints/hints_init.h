// HintsInit: the restart hint. Once in the game's lifetime, a player from standard level 10 on
// who stops tapping flasks on the game screen for 5 seconds is shown a bubble pointing at the
// restart button.
//
// Contract:
// - Initialize reads the stored flag "isReloadHintShowed"; when it is 1 nothing is listened to,
//   ever. Otherwise it listens to the profile pop-up, the screen changes, the flask taps and,
//   until a level above 9 is loaded (unless one already is), the standard level loads.
// - Game-screen time counts only while the level condition holds, the game screen is current,
//   the profile pop-up is closed and nothing else covers the game screen (the bubble's covers:
//   a Kitty pop-up over it, an advertisement); the hint is shown only at such a moment.
// - Taps before the level condition holds are ignored; the first one after it only arms the
//   hint; each later tap sets the countdown to 5 s and starts the countdown once. Closing the
//   profile sets the countdown back to 5 s.
// - The countdown runs on the smoothed frame time; at 0 the hint is shown for 3 s at the
//   restart button with the pointer leaning left, the flag is stored as 1 and flushed at once,
//   and every listener is dropped.
#pragma once

#include <memory>
#include <string>

#include "common/event.h"
#include "engine/core/preferences.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/node.h"
#include "engine/scene/routine.h"
#include "flow/levels_controller.h"
#include "presentation/hints/ui_hints_view.h"
#include "puzzle/level.h"

namespace Lumivar {

class UIController;
class UIState;

class HintsInit : public Engine::Component {
 public:
  static constexpr float HINT_DISPLAY_TIME = 3;

  explicit HintsInit(Engine::IPreferences& preferences) : preferences(preferences) {}

  void Initialize(UIHintsView& hintsView, UIController& uiController, ILevelsControllerOf<Level>& levelsController,
                  Engine::Node* restartButtonTransform);

  float CurrentCooldownTime() const { return static_cast<float>(currentCooldownTime); }
  bool IsReloadHintShowed() const { return isReloadHintShowed; }
  bool IsInitialized() const { return isInitialized; }
  bool IsGameView() const { return isGameScreen && !isProfileOpen && !IsCovered(); }
  bool IsFlaskClicked() const { return isFlaskClicked; }
  bool IsTimerStarted() const { return isTimerStarted; }
  // Whether anything is still listened to for the hint.
  bool IsListening() const { return !subscriptions.Empty() || levelLoaded.Active(); }

  std::string TypeName() const override { return "HintsInit"; }

 private:
  void OnLevelLoaded(int number);
  void OnStateChanged(const UIState* state);
  void OnFlaskClicked();
  void OnProfileShown();
  void OnProfileHidden();
  bool IsCounting() const { return isInitialized && IsGameView(); }
  bool IsCovered() const;
  Engine::Routine Countdown();
  void ShowHint();
  void Unsubscribe();

  Engine::IPreferences& preferences;
  Engine::Handle<UIHintsView> hintsView;
  UIController* uiController = nullptr;
  ILevelsControllerOf<Level>* levelsController = nullptr;
  Engine::Handle<Engine::Node> restartButtonTransform;

  double currentCooldownTime = 0;
  bool isReloadHintShowed = false;
  bool isInitialized = false;
  bool isGameScreen = false;
  bool isProfileOpen = false;
  bool isFlaskClicked = false;
  bool isTimerStarted = false;
  Engine::RoutineHandle timer;

  Common::Subscriptions subscriptions;
  Common::Subscription levelLoaded;
};

}  // namespace Lumivar
