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
#include "tests/support/levels_controller_stub.h"

namespace BoardTest {

// Each flask's runs bottom first, e.g. {{1, 1, 2}} is two units of 1 under a unit of 2.
using Columns = std::vector<std::vector<int>>;
std::vector<Lumivar::FlaskData> MakeFlasks(const Columns& columns, int capacity = 4);

// Loads levels of the flasks in `next` (level 12 unless a test says otherwise).
using ScriptedLevels = TestSupport::LevelsControllerStub;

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
