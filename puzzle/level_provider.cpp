#include "puzzle/level_provider.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "puzzle/level_json.h"

namespace Lumivar {

namespace {

bool IsBlank(std::string_view line) { return line.find_first_not_of(" \t\r\f\v") == std::string_view::npos; }

// Calls `visit(line, number)` for every non-blank line, numbered from 1 in the asset.
template <class Visit>
void ForEachLevelLine(std::string_view text, Visit visit) {
  int number = 0;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const auto line = text.substr(start, end - start);
    ++number;
    start = end + 1;
    if (!IsBlank(line)) visit(line, number);
  }
}

}  // namespace

DefaultLevelProvider::DefaultLevelProvider(std::string_view text) {
  ForEachLevelLine(text, [this](std::string_view line, int) { lines.emplace_back(line); });
}

DefaultLevelProvider DefaultLevelProvider::Playable(std::string_view text) {
  DefaultLevelProvider provider("");
  ForEachLevelLine(text, [&provider](std::string_view line, int number) {
    try {
      // Lines in the level tool's form are known good without building them; the rest are
      // read in full, so a line that is not a level is still found and skipped here.
      if (!IsCompactLevelDescription(line)) LevelDescriptionFromJson(line);
      provider.lines.emplace_back(line);
    } catch (const LevelFormatError& error) {
      provider.skipped.push_back({number, error.what()});
    }
  });
  return provider;
}

DefaultLevelProvider DefaultLevelProvider::FromFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("Cannot open levels asset " + path.string());
  std::ostringstream text;
  text << file.rdbuf();
  if (file.bad()) throw std::runtime_error("Cannot read levels asset " + path.string());
  return Playable(text.str());
}

int DefaultLevelProvider::LevelsCount() const { return static_cast<int>(lines.size()); }

std::vector<FlaskData> DefaultLevelProvider::GetLevelByIndex(int index) const {
  if (index < 0) throw std::invalid_argument("Index can't be less zero");
  if (index >= LevelsCount()) {
    throw std::out_of_range("Level index " + std::to_string(index) + " is out of range of " +
                            std::to_string(LevelsCount()) + " levels");
  }
  return LevelDescriptionFromJson(lines[static_cast<std::size_t>(index)]);
}

}  // namespace Lumivar
