// Level descriptions as the level assets hold them: one JSON array per level, one object per flask in
// board order, segments listed top first. The tools read and write this form on their own so that
// they stay independent of the game's puzzle model.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Lumivar::Levels {

struct SegmentDescription {
  int colorId = 0;
  int size = 0;
  bool operator==(const SegmentDescription&) const = default;
};

struct FlaskDescription {
  std::vector<SegmentDescription> segments;  // index 0 = top of the flask
  int maxSegmentsCount = 0;
  bool operator==(const FlaskDescription&) const = default;
};

using LevelDescription = std::vector<FlaskDescription>;

// A hand-made level as the tutorial presets store it.
struct LevelPresetDescription {
  int id = 0;
  LevelDescription flaskData;
  int seed = -1;
};

class LevelFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Member names match in any letter case; extra members are ignored; a missing capacity reads as 0;
// a missing segment list or a value of the wrong type is a LevelFormatError.
LevelDescription ParseLevel(std::string_view json);
// Compact JSON, members in the order segments, maxSegmentsCount and colorId, size.
std::string WriteLevel(const LevelDescription& level);

LevelPresetDescription ParsePreset(std::string_view json);
std::string WritePreset(const LevelPresetDescription& preset);

// One level per non-empty line (a trailing carriage return is tolerated). The error names the line.
std::vector<LevelDescription> ParseLevelsText(std::string_view text);
std::string WriteLevelsText(const std::vector<LevelDescription>& levels);

std::string ReadTextFile(const std::filesystem::path& path);
// Writes through a temporary file in the same folder and renames it over the target.
void WriteTextFile(const std::filesystem::path& path, std::string_view text);

}  // namespace Lumivar::Levels
