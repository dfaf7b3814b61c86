// The authored look of the debug panel (development builds): a hidden tap area in the top-left
// corner that opens it, and the panel over a shade with the server, the game state and close.
#pragma once

#include "engine/core/preferences.h"
#include "engine/scene/node.h"
#include "flow/debug_view.h"

namespace Lumivar::Prefabs {

DebugView& CreateDebugPanel(Engine::Node& canvas, Engine::IPreferences& preferences);

}  // namespace Lumivar::Prefabs
