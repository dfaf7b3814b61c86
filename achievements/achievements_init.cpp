/*
 * Turns game events into achievement progress of 1 each. Level completions and passes are watched
 * for as long as the setup lasts, while reloads, extra flasks and undo steps come from the level
 * itself and are attached anew on every load.
 */
#include "achievements/achievements_init.h"

#include <string>

namespace Lumivar {

void AchievementsInit::Initialize(ILevelsControllerOf<Level>& controller, AchievementManager& manager) {
  // Starting from empty subscriptions keeps a repeated call from counting each event twice.
  subscriptions.Clear();
  levelSubscriptions.Clear();
  currentLevel.reset();
  currentLevelId.clear();
  levelsController = &controller;
  achievementManager = &manager;

  subscriptions += controller.OnLevelLoaded().Attach(
      [this](int id, const std::shared_ptr<Level>& level) { OnLevelLoaded(id, level); });
  subscriptions += controller.OnLevelCompleted().Attach([this](int, const std::shared_ptr<Level>&) {
    achievementManager->Progress(AchievementProgress::LevelCompleted(1));
  });
  subscriptions += manager.OnAchievementPassed.Attach(
      [this](const AchievementPtr& achievement) { OnAchievementPassed(achievement); });

  // A level already in play would otherwise go uncounted until the next load.
  if (const auto& level = controller.CurrentLevel()) OnLevelLoaded(controller.GlobalLevelId(), level);
}

void AchievementsInit::OnLevelLoaded(int id, const std::shared_ptr<Level>& level) {
  // Done before the null check, so the previous level's handlers go even when no level replaces
  // it.
  levelSubscriptions.Clear();
  currentLevel = level;
  currentLevelId = std::to_string(id);
  if (!level) return;
  levelSubscriptions += level->OnReload.Attach(
      [this](const std::vector<FlaskPtr>&) { achievementManager->Progress(AchievementProgress::LevelReload(1)); });
  levelSubscriptions += level->OnExtraFlaskAdded.Attach(
      [this](const FlaskPtr&) { achievementManager->Progress(AchievementProgress::ExtraBottle(1)); });
  levelSubscriptions += level->OnUndoStep.Attach(
      [this](const std::vector<FlaskPtr>&) { achievementManager->Progress(AchievementProgress::Undo(1)); });
}

// First passes only, re-passable ones included, count toward "Genius".
void AchievementsInit::OnAchievementPassed(const AchievementPtr& achievement) {
  // The pass is already counted when this runs, so 1 means the first. When "Genius" itself passes,
  // the nested call skips it as passed, which ends the recursion.
  if (achievement->PassedTimes() == 1) achievementManager->Progress(AchievementProgress::AchievementPassed(1));
}

}  // namespace Lumivar
