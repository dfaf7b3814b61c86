// A running scene for the hint bubble: localization with the hint texts, the screen state
// machine with every screen, a scripted standard levels controller, and a game screen with the
// real standard board and the top bar (menu at the top left, restart at the top right), driven
// at 60 frames per second, taps through the input system.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/preferences.h"
#include "engine/scene/node.h"
#include "flow/levels_controller.h"
#include "flow/ui_controller.h"
#include "presentation/board/ui_standart_game_type_view.h"
#include "presentation/hints/ui_hints_view.h"
#include "puzzle/level.h"
#include "tests/presentation/scene_fixture.h"

namespace HintsTest {

// The standard sequence as far as the hint sees it: a level number and its loads, always of
// the same six flasks.
class ScriptedLevels : public Lumivar::ILevelsControllerOf<Lumivar::Level> {
 public:
  int globalLevelId = 1;

  // Loads the level with this number, as the board's request does.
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
  void LoadCurrentLevel() override;
  void CompleteCurrentLevel() override {}
  void LoadNextLevel() override { Load(globalLevelId + 1); }
  void LoadWithGlobalId(int id) override { Load(id); }
  bool TrySaveLevelState() override { return true; }

 private:
  LevelEvent loaded, completed;
  Common::Event<> ended;
  std::shared_ptr<Lumivar::Level> current;
};

class HintsFixture : public PresentationTest::SceneFixture {
 protected:
  static constexpr const char* HINT_TEXT = "Stuck? Tap here to restart the level!";

  HintsFixture();
  ~HintsFixture() override;

  // Builds the hint view (the authored prefab) over the canvas.
  Lumivar::UIHintsView& BuildHintsView();
  // A tap on a flask of the board (the first one: select, then lower again).
  void TapFlask(int index = 0);

  Engine::MemoryPreferences preferences;
  ScriptedLevels levels;
  Lumivar::UIController* uiController = nullptr;
  Engine::Node* topBar = nullptr;
  Engine::Node* menuButton = nullptr;
  Engine::Node* restartButton = nullptr;
  Lumivar::UIStandartGameTypeView* board = nullptr;
};

}  // namespace HintsTest
