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

class DefaultLevelProvider : public ILevelProvider {
 public:
  explicit DefaultLevelProvider(std::string_view text);
  // Reads the whole asset; throws std::runtime_error naming the file when it cannot be read.
  static DefaultLevelProvider FromFile(const std::filesystem::path& path);

  int LevelsCount() const override;
  std::vector<FlaskData> GetLevelByIndex(int index) const override;

 private:
  std::vector<std::string> lines;
};

}  // namespace Lumivar
