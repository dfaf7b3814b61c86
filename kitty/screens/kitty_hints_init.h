// KittyHintsInit: reminds a player who keeps to the standard levels after the Kitty quest was
// unlocked. After exactly five standard wins without entering the quest, the next return from
// the finish screen to the game screen shows "forgotten_about_me_hit" once (after any
// full-screen advertisement), for 5 s. Entering the quest first, or missing that moment,
// means no hint in this run.
#pragma once

#include <functional>

#include "common/event.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/node.h"
#include "flow/game_type.h"

namespace Lumivar {

class GameController;
class KittyQuestController;
class StandartLevelsController;
class UIController;
class UIHintsView;
class UIState;

class KittyHintsInit : public Engine::Component {
 public:
  static constexpr float HINT_DISPLAY_TIME = 5;

  std::function<bool()> isAdsWillDisplayed;
  // Where the hint points (the kitty button); none: the bubble's rest.
  Engine::Handle<Engine::Node> kittyButtonTransform;

  void Initialize(UIHintsView& hintsView, GameController& gameController, UIController& uiController,
                  KittyQuestController& kittyQuestController, StandartLevelsController& standartLevelsController);
  void ShowHint();

  bool IsEnabled() const { return isEnabled; }
  int LevelCompletedInRow() const { return levelCompletedInRow; }
  bool IsListening() const { return !subscriptions.Empty(); }
  std::string TypeName() const override { return "KittyHintsInit"; }

 private:
  void Subscribe();
  void Unsubscribe() { subscriptions.Clear(); }
  void OnStateChanged(const UIState* state);
  Engine::Routine HintRoutine();

  UIHintsView* hintsView = nullptr;
  GameController* gameController = nullptr;
  UIController* uiController = nullptr;
  KittyQuestController* kittyQuestController = nullptr;
  StandartLevelsController* standartLevelsController = nullptr;
  bool isEnabled = true;
  int levelCompletedInRow = 0;
  Common::Subscription enabledChanged;
  Common::Subscriptions subscriptions;
};

}  // namespace Lumivar
