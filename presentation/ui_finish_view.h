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
// - With the animation, a standard win shows what it earned under the title: the level's
//   name, the moves, the undos left and the best of the layout (the levels controller's
//   LastResult), and a "new best" badge when it beat an earlier best.
#pragma once

#include <cstdint>
#include <optional>

#include "common/event.h"
#include "engine/render/color.h"
#include "engine/scene/handle.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "flow/levels_controller.h"
#include "flow/ui_state.h"
#include "presentation/finish_default_anim.h"

namespace Lumivar {

class AchievementManager;
class GameController;
class KittyQuestController;

class UIFinishView : public UIState {
 public:
  UIFinishView() : UIState(UIViews::Finish) {}

  // Scene references.
  Engine::Handle<FinishDefaultAnim> defaultAnim;
  Engine::Handle<Engine::Button> nextButton;
  // Names the level just won ("Level 12") under the title; optional.
  Engine::Handle<Engine::Text> levelText;
  // What the win earned; each optional.
  Engine::Handle<Engine::Text> movesText;
  Engine::Handle<Engine::Text> undosText;
  Engine::Handle<Engine::Text> bestText;
  Engine::Handle<Engine::Node> newBestBadge;
  // The best's colour while it is a new one.
  Engine::Color newBestColor = Engine::Color::Rgba(0xF29A00FF);

  void Initialize(GameController& gameController, KittyQuestController& kittyQuestController,
                  AchievementManager& achievementManager);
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
  void ShowResult(int levelNumber, const std::optional<LevelResult>& result);

  GameController* gameController = nullptr;
  KittyQuestController* kittyQuestController = nullptr;
  AchievementManager* achievementManager = nullptr;
  bool isLockedByAchievement = false;
  bool isLockedByRateUs = false;
  bool isLockedByKittyFinished = false;
  bool isLockedByKittyFilling = false;
  std::optional<Engine::Color> bestColor;
  Common::Subscription nextClicks;
  Common::Subscription keys;
};

}  // namespace Lumivar
