// UIFinishView: the finish screen, entered from the game screen once a won level has settled.
// It completes the level in the current levels controller exactly once, although the rate-us,
// achievement and Kitty quest screens return to it, routes the player to those screens when
// they are due, and otherwise plays the level-complete animation and waits for its next
// button, which loads the next level.
//
// Contract:
// - A standard win passes at most through finish → rate-us → finish → achievements → finish
//   (animation) → next; the four one-shot locks carry that progress across the re-entries
//   and each is cleared on the path that consumes it.
// - Next acts only while this screen is current: a second tap while the screen fades out
//   would otherwise skip a level.
#pragma once

#include <cstdint>

#include "common/event.h"
#include "engine/scene/handle.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "flow/ui_state.h"
#include "presentation/finish_default_anim.h"

namespace Lumivar {

class AchievementManager;
class GameController;
class ILevelsController;
class KittyQuestController;

class UIFinishView : public UIState {
 public:
  UIFinishView() : UIState(UIViews::Finish) {}

  // Scene references.
  Engine::Handle<FinishDefaultAnim> defaultAnim;
  Engine::Handle<Engine::Button> nextButton;
  // Names the level just won ("Level 12") under the title; optional.
  Engine::Handle<Engine::Text> levelText;

  void Initialize(GameController& gameController, KittyQuestController& kittyQuestController,
                  AchievementManager& achievementManager);
  // The screen state machine still wires this screen as every screen (UIState::Initialize).
  using UIState::Initialize;
  void Enter() override;
  void Exit() override;
  void OnNextButtonClick();

  ILevelsController* LevelsController() const;
  bool IsLockedByAchievement() const { return isLockedByAchievement; }
  bool IsLockedByRateUs() const { return isLockedByRateUs; }
  bool IsLockedByKittyFinished() const { return isLockedByKittyFinished; }
  bool IsLockedByKittyFilling() const { return isLockedByKittyFilling; }

  // Return, keypad Enter or Space press next while this screen is current.
  void OnKey(std::int32_t key);

  std::string TypeName() const override { return "UIFinishView"; }

 protected:
  void OnStart() override;

 private:
  bool IsCurrent() const;
  void ChangeState(UIViews view);
  void EnterKittyQuest();
  void EnterStandart();
  bool HasPassedAchievements() const;

  GameController* gameController = nullptr;
  KittyQuestController* kittyQuestController = nullptr;
  AchievementManager* achievementManager = nullptr;
  bool isLockedByAchievement = false;
  bool isLockedByRateUs = false;
  bool isLockedByKittyFinished = false;
  bool isLockedByKittyFilling = false;
  Common::Subscription nextClicks;
  Common::Subscription keys;
};

}  // namespace Lumivar
