// The authored look of the profile, the achievement screen and the achievement pop-up: each
// function builds the view's node tree under a parent (as the scene outline does for every
// view) and returns the wired component, built hidden (transparent, closed to taps).
#pragma once

#include "achievements/screens/ui_achievement_item.h"
#include "achievements/screens/ui_achievement_pop_up_view.h"
#include "achievements/screens/ui_achievement_view.h"
#include "achievements/screens/ui_profile_view.h"
#include "engine/scene/node.h"
#include "engine/scene/rect_transform.h"
#include "engine/scene/vec2.h"
#include "presentation/game_screen_prefabs.h"

namespace Lumivar::Prefabs {

// Where the pop-up's card comes to rest: between the game screen's top bar buttons, 20 clear
// of each, over the level's title.
inline constexpr Engine::Vec2 ACHIEVEMENT_POP_UP_SIZE{TOP_BAR_GAP_WIDTH, 210};
inline constexpr float ACHIEVEMENT_POP_UP_CENTRE_Y = -TOP_BAR_BUTTON_DEPTH;  // from the canvas's top

// One list card: badge with its pass count, name, description, progress bar and flares.
UIAchievementItem& CreateAchievementItem(Engine::Node& parent);
// Full-screen panel: title, close, sound toggle, feedback, the scrolling list, version.
UIProfileView& CreateProfileView(Engine::Node& parent);
// Full-screen: veil, the achievement animation and a tap-anywhere skip area.
UIAchievementView& CreateAchievementView(Engine::Node& parent);
// A card that drops in from the top edge to rest between the top bar's buttons, with a check
// mark that fills; taps go through it.
UIAchievementPopUpView& CreateAchievementPopUpView(Engine::Node& parent);

}  // namespace Lumivar::Prefabs
