// A levels controller for the tests of views: each load builds a fresh level from the flasks
// the test set, under the level number the test set, and raises the load as the real
// controllers do. Nothing is stored; saves are counted.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "flow/levels_controller.h"
#include "puzzle/flask_data.h"
#include "puzzle/level.h"

namespace TestSupport {

class LevelsControllerStub : public Lumivar::ILevelsControllerOf<Lumivar::Level> {
 public:
  std::vector<Lumivar::FlaskData> next;
  int globalLevelId = 1;
  int saves = 0;

  // Loads a level with this number.
  void Load(int number) {
    globalLevelId = number;
    LoadCurrentLevel();
  }

  LevelEvent& OnLevelLoaded() override { return loaded; }
  LevelEvent& OnLevelCompleted() override { return completed; }
  const std::shared_ptr<Lumivar::Level>& CurrentLevel() const override { return current; }
  Common::Event<>& OnAllLevelsEnded() override { return ended; }
  int TutorialLevelIndex() const override { return -1; }
  bool IsTutorialCompleted() const override { return true; }
  int GlobalLevelId() const override { return globalLevelId; }
  int CurrentLevelId() const override { return 0; }
  int NextLevelId() const override { return 1; }
  std::string NotCompletedLevel() const override { return {}; }
  void SetSeed(int) override {}
  void SkipTutorial() override {}
  void LoadCurrentLevel() override {
    if (current) current->Dispose();
    current = std::make_shared<Lumivar::Level>(Lumivar::CloneFlaskData(next));
    loaded.Raise(globalLevelId, current);
  }
  void CompleteCurrentLevel() override {}
  void LoadNextLevel() override { Load(globalLevelId + 1); }
  void LoadWithGlobalId(int id) override { Load(id); }
  bool TrySaveLevelState() override {
    ++saves;
    return true;
  }

 protected:
  LevelEvent loaded, completed;
  Common::Event<> ended;
  std::shared_ptr<Lumivar::Level> current;
};

}  // namespace TestSupport
