// UIGameView: the game screen, the base layer of the game. It hosts the boards of the two game
// types and switches between them when the game type changes, carries the in-level buttons
// (undo with its count, restart, the extra flask, the menu with its mark) and moves to the
// finish screen a moment after a board reports its level won.
//
// It is never faded by state changes: the other screens draw over it. Rewarded videos are the
// advertisement policy's business; this screen only lets the level raise its events.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "common/event.h"
#include "engine/scene/handle.h"
#include "engine/ui/button.h"
#include "flow/game_type.h"
#include "flow/ui_state.h"
#include "presentation/board/ui_flask_game_type_view_base.h"
#include "presentation/multi_image_button.h"
#include "presentation/ui_ad_button.h"
#include "puzzle/level.h"

namespace Lumivar {

class AchievementManager;
class GameController;
class KittyQuestController;

class UIGameView : public UIState {
 public:
  UIGameView() : UIState(UIViews::Game) {}

  // Scene references.
  UIBase* profileView = nullptr;
  std::vector<UIFlaskGameTypeViewBase*> gameTypeViews;
  Engine::Handle<UIAdButton> addFlaskButton;
  Engine::Handle<UIAdTextButton> undoButton;
  Engine::Handle<NotifyButton> menuButton;
  Engine::Handle<Engine::Button> restartButton;
  float changeStateDelay = 0.5f;
  // The ad wrapper's "an advertisement is about to show" flag; no ads: never.
  std::function<bool()> isAdsWillDisplayed;

  void Initialize(AchievementManager& achievementManager, GameController& gameController,
                  KittyQuestController& kittyQuestController);
  // The screen state machine still wires this screen as every screen (UIState::Initialize).
  using UIState::Initialize;
  void Enter() override;
  void Exit() override;
  void SetGameType(GameType gameType);

  UIFlaskGameTypeViewBase* CurrentGameTypeView() const { return currentGameTypeView; }
  const std::shared_ptr<Level>& CurrentLevel() const { return currentLevel; }
  bool IsLevelFinished() const { return isLevelFinished; }

  std::string TypeName() const override { return "UIGameView"; }

  // Desktop shortcuts while this screen is current: U or Ctrl+Z undo, R restart, E the extra
  // flask, 1…9 and 0 tap the first ten flasks, Esc closes the profile. Each is a tap on its
  // control, under the same rules as a tap.
  void OnKey(std::int32_t key, std::uint16_t mods);

 protected:
  void OnStart() override;

 private:
  void OnLevelLoaded(int id, const std::shared_ptr<Level>& level);
  void ResetButtons();
  void OnUndoStepCountChanged(int count);
  void OnExtraFlaskAdded();
  void OnBoardLevelFinished();
  bool TapByKey(Engine::IPointerHandler* handler, Engine::Node* node);
  void OnMenuClicked();
  void OnRestartClicked();
  void OnUndoClicked();
  void OnAddFlaskClicked();
  Engine::Routine CoChangeToFinish();
  Engine::Routine CoAddExtraFlask();
  Engine::Routine CoOpenKittyQuestAfterAds();

  AchievementManager* achievementManager = nullptr;
  GameController* gameController = nullptr;
  KittyQuestController* kittyQuestController = nullptr;
  ILevelsControllerOf<Level>* currentLevelsController = nullptr;
  int currentLevelId = 0;
  std::shared_ptr<Level> currentLevel;
  bool isLevelFinished = false;
  Engine::RoutineHandle extraFlaskRoutine;
  UIFlaskGameTypeViewBase* currentGameTypeView = nullptr;
  GameType lastGameType = GameType::Unknown;

  Common::Subscriptions buttonClicks;
  Common::Subscription keys;
  Common::Subscription achievementPassed, gameTypeChanged, boardFinished, levelLoaded;
  Common::Subscriptions levelEvents;
};

}  // namespace Lumivar
