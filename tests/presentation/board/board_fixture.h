// A standard board on a running scene with a scripted levels controller, driven at 60 frames
// per second, taps through the input system.
#pragma once

#include <memory>
#include <vector>

#include "flow/levels_controller.h"
#include "presentation/board/board_prefabs.h"
#include "presentation/ui_resources.h"
#include "puzzle/level.h"
#include "tests/presentation/scene_fixture.h"

namespace BoardTest {

// Each flask's runs bottom first, e.g. {{1, 1, 2}} is two units of 1 under a unit of 2.
using Columns = std::vector<std::vector<int>>;
std::vector<Lumivar::FlaskData> MakeFlasks(const Columns& columns, int capacity = 4);

class ScriptedLevels : public Lumivar::ILevelsControllerOf<Lumivar::Level> {
 public:
  std::vector<Lumivar::FlaskData> next;
  int globalLevelId = 12;
  int saves = 0;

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
  void LoadCurrentLevel() override;
  void CompleteCurrentLevel() override {}
  void LoadNextLevel() override { LoadCurrentLevel(); }
  void LoadWithGlobalId(int) override {}
  bool TrySaveLevelState() override {
    ++saves;
    return true;
  }

 private:
  LevelEvent loaded, completed;
  Common::Event<> ended;
  std::shared_ptr<Lumivar::Level> current;
};

class BoardFixture : public PresentationTest::SceneFixture {
 protected:
  BoardFixture();
  ~BoardFixture() override;

  // Enters the board on a level with these flasks.
  void Play(const Columns& columns, int capacity = 4);
  Lumivar::UIFlask& View(int index);
  void TapFlask(int index);
  const Lumivar::LevelPtr& Level() { return levels.CurrentLevel(); }
  // Units of each colour run the view shows, top first.
  std::vector<int> ShownSizes(int index);

  ScriptedLevels levels;
  Lumivar::UIStandartGameTypeView* board = nullptr;
  int finished = 0;
  Common::Subscription finishedSubscription;
};

}  // namespace BoardTest
