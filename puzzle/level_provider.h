// ILevelProvider: an indexed list of level descriptions. DefaultLevelProvider serves one
// levels text asset in which every non-blank line is a level in JSON.
//
// Contract:
// - The asset is split once; blank lines (empty, or white space only such as a lone carriage
//   return) are dropped, so level i is the i-th non-blank line counting from 0.
// - GetLevelByIndex parses its line on every call and returns a new list the caller may keep
//   and change. A malformed line throws LevelFormatError when requested, not when the asset is
//   read. A negative index throws std::invalid_argument, one at or past LevelsCount()
//   std::out_of_range.
// - Playable() reads an asset as the game does: a line that is not a level (bad JSON, wrong
//   types, missing members) is dropped like a blank one and listed in Skipped(), so one bad
//   line never stops the game and the next good one is played.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "puzzle/flask_data.h"

namespace Lumivar {

class ILevelProvider {
 public:
  virtual ~ILevelProvider() = default;
  virtual int LevelsCount() const = 0;
  virtual std::vector<FlaskData> GetLevelByIndex(int index) const = 0;
};

// A line of an asset that is not a level: its number in the asset (from 1) and why.
struct SkippedLevelLine {
  int line = 0;
  std::string error;
};

class DefaultLevelProvider : public ILevelProvider {
 public:
  explicit DefaultLevelProvider(std::string_view text);
  static DefaultLevelProvider Playable(std::string_view text);
  // Reads the whole asset as Playable does; throws std::runtime_error naming the file when it
  // cannot be read.
  static DefaultLevelProvider FromFile(const std::filesystem::path& path);

  int LevelsCount() const override;
  std::vector<FlaskData> GetLevelByIndex(int index) const override;
  const std::vector<SkippedLevelLine>& Skipped() const { return skipped; }

 private:
  std::vector<std::string> lines;
  std::vector<SkippedLevelLine> skipped;
};

}  // namespace Lumivar
