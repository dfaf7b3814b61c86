// The authored look of the Kitty quest's views: each function builds a view's node tree under a
// parent, as the scene outline does for every view, and returns the wired component. Built
// hidden; start-up initialises them.
//
// The kitty is the skeleton "kitty.json" (assets/skeletons) drawn from the kitty_* art; its
// animations are idle, sleep, portal (its entrance), crying_look, sad, happy_jump, happy_bowl
// and the progress moods mood_sad, mood_not_so_sad and mood_glad.
#pragma once

#include "engine/scene/node.h"
#include "kitty/screens/kitty_debug_view.h"
#include "kitty/screens/ui_kitty_quest_button.h"
#include "kitty/screens/ui_kitty_quest_progress_bar.h"
#include "kitty/screens/ui_kitty_quest_view.h"

namespace Lumivar::Prefabs {

inline constexpr const char* KITTY_SKELETON = "kitty.json";

// A kitty of the given size (its authored box fitted in), inactive until a view plays it.
Engine::SkeletonAnimation& CreateKitty(Engine::Node& parent, const std::string& name, Engine::Vec2 size,
                                       Engine::Vec2 position = {});
// The kitty button at the bottom left of the game screen, with its standard-game icon and finger.
UIKittyQuestButton& CreateKittyQuestButton(Engine::Node& gameScreen);
// The progress bar at the top of the Kitty board (in place of the board's title).
UIKittyQuestProgressBar& CreateKittyProgressBar(Engine::Node& kittyBoard);
// The Kitty quest screen and its seven pop-ups.
UIKittyQuestView& CreateKittyQuestView(Engine::Node& canvas);
KittyDebugView& CreateKittyDebugView(Engine::Node& canvas);

}  // namespace Lumivar::Prefabs
