// The automation mode's view of ads and consent: the `ads`, `consent` and `message` members of
// the dump, and the `ads` command that sets the desktop ad network's fill.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/scene_outline.h"

namespace Lumivar::Automation {

// `shownSeen` counts the shows already reported; the ones since are listed.
nlohmann::ordered_json AdsState(const GameScene& game, std::size_t& shownSeen);
nlohmann::ordered_json ConsentState(const GameScene& game);
// The message pop-up's text while it shows, else null.
nlohmann::ordered_json MessageState(const GameScene& game);

// `ads fill on|off`, `ads fail-display`: an empty string when done, else what is wrong.
std::string AdsCommand(const GameScene& game, const std::vector<std::string>& args);

}  // namespace Lumivar::Automation
