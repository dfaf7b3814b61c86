// UIAchievementView: the Achievement screen. On entry it queues one full-screen achievement
// animation per pass waiting in the manager, shows them one after another — each pass leaves
// the manager's queue as its animation starts — and then changes back to the screen it came from.
//
// Contract:
// - The passes shown are those queued when the screen is entered; passes that arrive while it
//   plays stay in the manager for the next entry.
// - A tap on the skip area hides the running animation at once, which moves on to the next.
// - Exit hides the animation; a queue cut short by an exit is dropped (the passes it still held
//   were already taken out of the manager only when their turn came, so they stay queued there).
#pragma once

#include <deque>
#include <functional>
#include <string>

#include "achievements/achievement_manager.h"
#include "common/event.h"
#include "engine/ui/button.h"
#include "flow/ui_state.h"
#include "presentation/finish_achievement_anim.h"

namespace Lumivar {

class UIAchievementView : public UIState {
 public:
  UIAchievementView() : UIState(UIViews::Achievement) {}

  Engine::Handle<FinishAchievementAnim> achievementAnim;
  // The authored tap area over the animation.
  Engine::Handle<Engine::Button> skipButton;

  void Initialize(AchievementManager& manager);
  using UIState::Initialize;
  void Enter() override;
  void Exit() override;
  void OnSkipAchieveAnimationClick();
  void PlayAchieve(Engine::SpritePtr icon, std::string header, std::string description);

  std::size_t PendingCount() const { return displayOrder.size(); }
  void OnStart() override;
  std::string TypeName() const override { return "UIAchievementView"; }

 private:
  void RunQueue();

  AchievementManager* achievementManager = nullptr;
  std::deque<std::function<void()>> displayOrder;
  Common::Subscription animHidden_;
  Common::Subscription skipClicked_;
};

}  // namespace Lumivar
