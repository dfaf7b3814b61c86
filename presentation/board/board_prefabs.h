// The authored look of the flask board and the flask view: each function builds the node tree
// under a parent, as the scene outline does for every view, and returns the wired component.
//
// The flask template is a test-tube 150 x 390 canvas units (the glass art at 0.75): the
// liquid clipped to the inner wall, four units of 72 with room left under the rim. Boards of
// 2 to 16 flasks have their own rows and sizes (DefaultFlaskAlignSettings), inside the area
// between the title block and the game screen's buttons (BOARD_SAFE_AREA).
#pragma once

#include <vector>

#include "engine/scene/node.h"
#include "engine/scene/vec2.h"
#include "presentation/board/ui_kitty_flask.h"
#include "presentation/board/ui_kitty_quest_game_type_view.h"
#include "presentation/board/ui_standart_game_type_view.h"

namespace Lumivar::Prefabs {

inline constexpr Engine::Vec2 FLASK_SIZE{150, 390};
// The canvas area the flasks (raised ones included) stay inside: above the buttons, below
// the title.
inline constexpr Engine::Rect BOARD_SAFE_AREA{0, 280, 1080, 1360};

std::vector<UIFlaskGameTypeViewBase::FlaskAlignSettings> DefaultFlaskAlignSettings();

UIFlask& CreateFlask(Engine::Node& parent);
UIKittyFlask& CreateKittyFlask(Engine::Node& parent);
Engine::HorizontalLayoutGroup& CreateFlaskRow(Engine::Node& parent);

// Full-screen boards: backdrop, clouds, title block, the flask area and the animation layer
// above it. Built hidden (Setup done); the game screen enters them.
UIStandartGameTypeView& CreateStandartBoard(Engine::Node& parent);
UIKittyQuestGameTypeView& CreateKittyBoard(Engine::Node& parent);

}  // namespace Lumivar::Prefabs
