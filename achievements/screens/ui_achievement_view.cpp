/*
 * Turns the passes waiting in the manager into a queue of closures and plays them one at a time,
 * with the animation's own hide event as the signal to go on. Enter fills the queue and RunQueue
 * takes one entry off its front; a skip tap only hides the animation, and the same event then
 * advances. Initialize has to come before Enter, or there is nothing to queue.
 */
#include "achievements/screens/ui_achievement_view.h"

#include "engine/core/log.h"
#include "localization/localization_manager.h"
#include "presentation/ui_resources.h"

namespace Lumivar {

void UIAchievementView::Initialize(AchievementManager& manager) { achievementManager = &manager; }

void UIAchievementView::OnStart() {
  if (auto* skip = skipButton.Get()) skipClicked_ = skip->onClick.Attach([this] { OnSkipAchieveAnimationClick(); });
}

void UIAchievementView::Enter() {
  UIState::Enter();
  displayOrder.clear();
  if (!achievementManager) {
    Engine::Log::Error("UIAchievementView: entered without an achievement manager");
  } else {
    // A copy: each action takes its pass out of the manager's list as it runs.
    for (const AchievementPtr& achievement : std::vector<AchievementPtr>(achievementManager->PassedAchievements())) {
      displayOrder.push_back([this, achievement] {
        PlayAchieve(UIResources::GetSpriteResources(achievement->IconPassedKey()),
                    LocalizationManager::GetTranslate(achievement->DisplayNameKey()),
                    LocalizationManager::GetTranslate(achievement->DescriptionKey()));
        if (achievementManager) achievementManager->RemoveFromPassed(achievement);
      });
    }
  }
  RunQueue();
}

void UIAchievementView::RunQueue() {
  animHidden_.Reset();
  if (displayOrder.empty()) {
    // Leaves only while this is still the current state, so a queue that runs dry after another
    // screen has taken over changes nothing.
    if (stateMachine && stateMachine->CurrentState() == this) stateMachine->ChangeToPreviousState();
    return;
  }
  if (auto* anim = achievementAnim.Get()) animHidden_ = anim->OnHide.Attach([this] { RunQueue(); });
  // Taken off the queue before it runs, so PendingCount leaves out the animation now playing.
  auto action = std::move(displayOrder.front());
  displayOrder.pop_front();
  action();
}

void UIAchievementView::PlayAchieve(Engine::SpritePtr icon, std::string header, std::string description) {
  auto* anim = achievementAnim.Get();
  if (!anim) {
    Engine::Log::Error("UIAchievementView: no achievement animation to play");
    return;
  }
  anim->Reset();
  anim->Show();
  anim->Play(std::move(icon), std::move(header), std::move(description));
}

void UIAchievementView::OnSkipAchieveAnimationClick() {
  if (auto* anim = achievementAnim.Get()) anim->Hide();
}

void UIAchievementView::Exit() {
  UIState::Exit();
  // Detached before the Hide below: a hide event still wired to RunQueue would find the queue
  // empty and could ask for another screen change during this exit.
  animHidden_.Reset();
  displayOrder.clear();
  if (auto* anim = achievementAnim.Get()) anim->Hide();
}

}  // namespace Lumivar
