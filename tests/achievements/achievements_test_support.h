// Shared pieces of the achievement tests: a levels controller that only reports a level
// number, and the stored record text built from its parts.
#pragma once

#include <memory>
#include <string>

#include "flow/levels_controller.h"
#include "puzzle/level.h"

namespace AchievementsTest {

// Stands in for the standard controller where only the position matters (the migration).
class FakeLevelsController : public Lumivar::ILevelsControllerOf<Lumivar::Level> {
 public:
  explicit FakeLevelsController(int globalLevelId = 1) : globalLevelId(globalLevelId) {}

  Common::Event<>& OnAllLevelsEnded() override { return allLevelsEnded; }
  int TutorialLevelIndex() const override { return 0; }
  bool IsTutorialCompleted() const override { return true; }
  int GlobalLevelId() const override { return globalLevelId; }
  int CurrentLevelId() const override { return 0; }
  int NextLevelId() const override { return 0; }
  std::string NotCompletedLevel() const override { return {}; }
  void SetSeed(int) override {}
  void SkipTutorial() override {}
  void LoadCurrentLevel() override {}
  void CompleteCurrentLevel() override {}
  void LoadNextLevel() override {}
  void LoadWithGlobalId(int) override {}
  bool TrySaveLevelState() override { return false; }
  LevelEvent& OnLevelLoaded() override { return levelLoaded; }
  LevelEvent& OnLevelCompleted() override { return levelCompleted; }
  const std::shared_ptr<Lumivar::Level>& CurrentLevel() const override { return level; }

  int globalLevelId;
  std::shared_ptr<Lumivar::Level> level;
  Common::Event<> allLevelsEnded;
  LevelEvent levelLoaded;
  LevelEvent levelCompleted;
};

struct Condition {
  std::string name;
  int value = 0;
};

// A record in the stored form, for seeding a store.
inline std::string Record(const std::string& name, bool isRePassable, int passedTimes, int displayType, Condition pass,
                          Condition reset = {}) {
  auto condition = [](const Condition& c) {
    return R"({"progress":{"conditionName":")" + c.name + R"(","value":)" + std::to_string(c.value) +
           R"(},"conditionName":")" + c.name + R"("})";
  };
  return R"({"name":")" + name + R"(","isRePassable":)" + (isRePassable ? "true" : "false") + R"(,"passedTimes":)" +
         std::to_string(passedTimes) + R"(,"displayType":)" + std::to_string(displayType) + R"(,"conditionToPass":)" +
         condition(pass) + R"(,"conditionToReset":)" + condition(reset) + "}";
}

inline std::string Key(const std::string& name) { return "achievement.data." + name; }

}  // namespace AchievementsTest
