// The authored look of the message pop-up and the result animations: each function builds the
// view's node tree under a parent (as the scene outline does for every view) and returns the
// wired component. Texts are left for the owning screen to fill.
//
// Built hidden: the view's canvas group starts transparent and closed to taps, the result
// animations start Reset().
#pragma once

#include "engine/scene/node.h"
#include "presentation/finish_achievement_anim.h"
#include "presentation/finish_default_anim.h"
#include "presentation/flask_solved_anim.h"
#include "presentation/game_screen_prefabs.h"
#include "presentation/ui_halo_light_animation.h"
#include "presentation/ui_pop_up_view.h"

namespace Lumivar::Prefabs {

// Where the message card rests: between the top bar's buttons, above the level's title and the
// Kitty board's progress bar (its kitty icon's top lies 125 down), so it covers nothing a player taps on
// any board. The flasks stay below the board's safe area's top, further down.
inline constexpr Engine::Vec2 MESSAGE_POP_UP_SIZE{TOP_BAR_GAP_WIDTH, 104};
inline constexpr float MESSAGE_POP_UP_CENTRE_Y = -(10 + MESSAGE_POP_UP_SIZE.y / 2);  // from the canvas's top

// A card along the top edge with an alert badge and the message.
UIPopUpView& CreatePopUpView(Engine::Node& parent);
// Full-screen: the title block popping in under a fountain of confetti.
FinishDefaultAnim& CreateFinishDefaultAnim(Engine::Node& parent);
// A glow the size of a flask's mouth with sparkles; placed at the parent's origin.
FlaskSolvedAnim& CreateFlaskSolvedAnim(Engine::Node& parent);
// Full-screen: light, medal with its icon and flare, title and description.
FinishAchievementAnim& CreateFinishAchievementAnim(Engine::Node& parent);
// A halo light of the given size behind a pop-up's hero.
UIHaloLightAnimation& CreateHaloLight(Engine::Node& parent, float size);

}  // namespace Lumivar::Prefabs
