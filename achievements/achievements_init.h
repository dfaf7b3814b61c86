// AchievementsInit: connects the standard game's events to the achievement manager — levels
// completed on the standard levels controller, and undo, restart and extra flask on the level
// it has loaded — and counts every first pass of an achievement toward "Genius".
//
// Only the controller given to Initialize is listened to, so Kitty levels count toward
// nothing here. Listening follows the loaded level: a new level detaches the previous one.
#pragma once

#include <memory>
#include <string>

#include "achievements/achievement_manager.h"
#include "common/event.h"
#include "engine/scene/component.h"
#include "flow/levels_controller.h"
#include "puzzle/level.h"

namespace Lumivar {

class AchievementsInit : public Engine::Component {
 public:
  // Calling it again re-wires to the new pair and drops the old subscriptions.
  void Initialize(ILevelsControllerOf<Level>& levelsController, AchievementManager& achievementManager);

  const std::shared_ptr<Level>& CurrentLevel() const { return currentLevel; }
  const std::string& CurrentLevelId() const { return currentLevelId; }

  std::string TypeName() const override { return "AchievementsInit"; }

 private:
  void OnLevelLoaded(int id, const std::shared_ptr<Level>& level);
  void OnAchievementPassed(const AchievementPtr& achievement);

  AchievementManager* achievementManager = nullptr;
  ILevelsControllerOf<Level>* levelsController = nullptr;
  std::shared_ptr<Level> currentLevel;
  std::string currentLevelId;
  // Last, so they detach before the references above go.
  Common::Subscriptions levelSubscriptions;
  Common::Subscriptions subscriptions;
};

}  // namespace Lumivar
