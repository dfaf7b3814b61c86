// The authored look of the game screen: the sky, the two boards (each with its backdrop and
// title), the top bar (menu, restart) and the bottom bar (undo with its count, the extra flask),
// with the Kitty quest's button and the Kitty board's progress bar.
#pragma once

#include "engine/scene/node.h"
#include "presentation/board/ui_kitty_quest_game_type_view.h"
#include "presentation/board/ui_standart_game_type_view.h"
#include "presentation/ui_game_view.h"

namespace Lumivar {
class UIKittyQuestButton;
class UIKittyQuestProgressBar;
}  // namespace Lumivar

namespace Lumivar::Prefabs {

// What the scene refers to in the built screen.
struct GameScreen {
  UIGameView* view = nullptr;
  UIStandartGameTypeView* standartBoard = nullptr;
  UIKittyQuestGameTypeView* kittyBoard = nullptr;
  UIKittyQuestButton* kittyQuestButton = nullptr;
  UIKittyQuestProgressBar* kittyQuestProgressBar = nullptr;
};

GameScreen CreateGameScreen(Engine::Node& canvas);

}  // namespace Lumivar::Prefabs
