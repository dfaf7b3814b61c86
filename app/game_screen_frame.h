// GameScreenFrame: the game screen (the Game state) until its board and in-level buttons get
// their behaviour: it follows the game controller's current levels controller, asks it for the
// current level when the screen is entered or the game type changes, shows the level's number
// and draws its flasks at rest in the colours of the game type. Like the finished game screen it is not faded by state changes: it stays drawn under
// the other screens, and leaving it stores an unfinished level.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "common/event.h"
#include "engine/render/color.h"
#include "engine/scene/handle.h"
#include "engine/ui/text.h"
#include "flow/ui_state.h"
#include "puzzle/level.h"

namespace Lumivar {

class GameController;
class ILevelsController;

class GameScreenFrame : public UIState {
 public:
  GameScreenFrame() : UIState(UIViews::Game) {}

  // Scene references.
  GameController* gameController = nullptr;
  Engine::Handle<Engine::Node> board;        // flasks are laid out inside it
  Engine::Handle<Engine::Text> levelTitle;
  Engine::Handle<Engine::Text> undoCountText;
  // The liquid colour of a colour id in the current game type.
  std::function<Engine::Color(int colorId)> colorOf;
  // The title for a level number.
  std::function<std::string(int levelNumber)> levelTitleOf;

  void Enter() override;
  void Exit() override;

  const std::shared_ptr<Level>& CurrentLevel() const { return currentLevel; }

  std::string TypeName() const override { return "GameScreenFrame"; }

 private:
  void Follow(ILevelsController* controller);
  void OnLevelLoaded(int levelNumber, const std::shared_ptr<Level>& level);
  void BuildBoard();

  ILevelsController* levelsController = nullptr;
  std::shared_ptr<Level> currentLevel;
  Common::Subscription levelLoaded;
  Common::Subscription controllerChanged;
};

}  // namespace Lumivar
