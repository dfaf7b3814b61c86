// LevelPreset: one hand-made level (the tutorial levels), read from its JSON asset — an object
// with id (a label the game does not read), flaskData (a level description) and seed
// (-1 = none; otherwise the levels controller seeds the global random generator with it).
// Member names match in any letter case; malformed input throws LevelFormatError.
#pragma once

#include <string_view>
#include <vector>

#include "puzzle/flask_data.h"

namespace Lumivar {

struct LevelPreset {
  int id = 0;
  std::vector<FlaskData> flaskData;
  int seed = -1;
};

LevelPreset LevelPresetFromJson(std::string_view text);

}  // namespace Lumivar
