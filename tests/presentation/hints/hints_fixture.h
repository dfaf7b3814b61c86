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
#include "tests/support/levels_controller_stub.h"

namespace HintsTest {

// The standard sequence as far as the hint sees it: a level number and its loads, always of
// the same six flasks.
using ScriptedLevels = TestSupport::LevelsControllerStub;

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
