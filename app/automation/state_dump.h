// The automation mode's `dump`: the game's state as one line of JSON, for scripts and tests.
#pragma once

#include <nlohmann/json.hpp>

#include "app/scene_outline.h"
#include "engine/core/preferences.h"

namespace Lumivar::Automation {

// `soundsSeen` counts the audio records already reported; sounds started since are listed.
nlohmann::ordered_json DumpState(const GameScene& game, Engine::Scene& scene, std::size_t& soundsSeen);

}  // namespace Lumivar::Automation
