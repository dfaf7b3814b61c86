// Checks that a stored interrupted level belongs to the level it claims to resume: the same
// flasks (one more when the extra flask was added), the same capacities, the same amount of
// each colour, and an undo history that only names those flasks. A stored level that fails
// is dropped rather than played, because resuming it would create or destroy liquid.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "puzzle/level.h"

namespace Lumivar {

// The reason the saved data does not fit, or nothing when it does.
std::optional<std::string> SavedLevelMismatch(const std::vector<FlaskData>& initial, const Level::SaveData& saved);

}  // namespace Lumivar
