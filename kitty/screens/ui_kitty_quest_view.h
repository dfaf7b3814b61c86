// UIKittyQuestView: the Kitty quest screen. On entry it shows one of its pop-ups, first match
// wins: the first start (then the Kitty game and the switch-modes hint 2 s later), three days
// away (then the Kitty game), a four-day streak while playing the standard game (then the game
// screen), the day completed (the final pop-up, then back), otherwise the bottle filling
// (then back). The progress and today-completed pop-ups open over any screen without a change
// of screen (ShowProgressView, ShowTodayCompletedPopUp). The switch-modes hint goes (or never
// comes) once the player switches to the standard game, as it asks.
#pragma once

#include "engine/scene/handle.h"
#include "engine/scene/node.h"
#include "engine/scene/timer_queue.h"
#include "flow/game_type.h"
#include "flow/ui_state.h"
#include "kitty/screens/ui_kitty_bottle_filling_pop_up.h"
#include "kitty/screens/ui_kitty_final_pop_up.h"
#include "kitty/screens/ui_kitty_first_start_pop_up.h"
#include "kitty/screens/ui_kitty_progress_pop_up.h"
#include "kitty/screens/ui_kitty_reminder_pop_ups.h"
#include "kitty/screens/ui_kitty_today_completed_pop_up.h"

namespace Lumivar {

class GameController;
class KittyQuestController;
class UIHintsView;

class UIKittyQuestView : public UIState {
 public:
  static constexpr float SWITCH_MODES_HINT_TIME = 5;

  UIKittyQuestView() : UIState(UIViews::KittyQuest) {}

  UIKittyFirstStartPopUp* firstStartPopUp = nullptr;
  UIKittyThreeDaysInactivePopUp* threeDaysInactivePopUp = nullptr;
  UIKittyFourDaysActivePopUp* fourDaysActivePopUp = nullptr;
  UIKittyBottleFillingPopUp* bottleFillingPopUp = nullptr;
  UIKittyFinalPopUp* finalPopUp = nullptr;
  UIKittyProgressPopUp* progressPopUp = nullptr;
  UIKittyTodayCompletedPopUp* todayCompletedPopUp = nullptr;
  // Where the switch-modes hint points (the kitty button); none: the bubble's rest.
  Engine::Handle<Engine::Node> kittyButtonTransform;

  void Initialize(GameController& gameController, KittyQuestController& kittyQuestController, UIHintsView& hintsView);
  // The screen state machine still wires this screen as every screen (UIState::Initialize).
  using UIState::Initialize;
  void Enter() override;
  void Exit() override;
  void ShowTodayCompletedPopUp();
  void ShowProgressView();
  void ShowPopUp(UIKittyPopUp* popUp, std::function<void()> onPopUpClosed);
  // The back key: the pop-up shown closes as its own control would; false when none is up.
  bool OnBack();

  // The pop-up shown now (nullptr when none is up).
  UIKittyPopUp* CurrentPopUp() const;
  bool IsOverlay() const { return isOverlay; }
  bool IsSwitchModesHintPending() const { return switchModesHint.Pending(); }
  std::string TypeName() const override { return "UIKittyQuestView"; }

 private:
  void ShowAsOverlay(UIKittyPopUp* popUp);
  void ChangeState(UIViews view);
  void OnSwitchedAway(GameType type);

  GameController* gameController = nullptr;
  KittyQuestController* kittyQuestController = nullptr;
  UIHintsView* hintsView = nullptr;
  UIKittyPopUp* currentPopUp = nullptr;
  bool isOverlay = false;
  Engine::TimerHandle switchModesHint;
  Common::Subscription switchedAway;
};

}  // namespace Lumivar
