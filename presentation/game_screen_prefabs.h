// The authored look of the game screen: the sky, the two boards (each with its backdrop and
// title), the top bar (menu, restart) and the bottom bar (undo with its count, the extra flask),
// with the Kitty quest's button and the Kitty board's progress bar.
#pragma once

#include "engine/scene/node.h"
#include "engine/scene/rect_transform.h"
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

// The top bar's round menu and restart buttons: their size, their centres' distance in from the
// canvas's sides and down from its top. What slides in over the screen keeps clear of them.
inline constexpr float TOP_BAR_BUTTON_SIZE = 150;
inline constexpr float TOP_BAR_BUTTON_INSET = 130;
inline constexpr float TOP_BAR_BUTTON_DEPTH = 170;
// The width between the two buttons, 20 clear of each: a card resting there covers neither.
inline constexpr float TOP_BAR_GAP_WIDTH =
    Engine::RectTransform::CANVAS_WIDTH - 2 * (TOP_BAR_BUTTON_INSET + TOP_BAR_BUTTON_SIZE / 2 + 20);

}  // namespace Lumivar::Prefabs
