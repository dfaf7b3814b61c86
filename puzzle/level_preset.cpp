/*
 * Builds a LevelPreset from JSON text with the shared readers, letting their LevelFormatError pass
 * to the caller.
 */
#include "puzzle/level_preset.h"

#include "puzzle/level_json_reader.h"

namespace Lumivar {

LevelPreset LevelPresetFromJson(std::string_view text) {
  using namespace LevelJson;
  const auto root = Parse(text, "Level preset");
  ExpectObject(root, "level preset");

  LevelPreset preset;
  preset.id = ReadInt(root, "id", 0, "");
  preset.seed = ReadInt(root, "seed", -1, "");
  // A missing or null flaskData leaves the list empty instead of throwing.
  if (const auto* flasks = Find(root, "flaskData"); flasks && !flasks->is_null()) {
    preset.flaskData = ReadFlasks(*flasks, "flaskData");
  }
  return preset;
}

}  // namespace Lumivar
