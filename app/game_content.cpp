#include "app/game_content.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace Lumivar {
namespace {

std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

GameContent LoadGameContent(const std::filesystem::path& assetsFolder) {
  const auto levels = assetsFolder / "levels";
  GameContent content;
  content.standartLevels = std::make_shared<DefaultLevelProvider>(ReadText(levels / "standart_levels.txt"));
  content.kittyLevels = std::make_shared<DefaultLevelProvider>(ReadText(levels / "kitty_levels.txt"));
  // Tutorial presets are numbered from 0 without gaps.
  for (int index = 0;; ++index) {
    const auto file = levels / ("tutorial_" + std::to_string(index) + ".json");
    if (!std::filesystem::exists(file)) break;
    try {
      content.tutorialLevels.push_back(LevelPresetFromJson(ReadText(file)));
    } catch (const std::exception& e) {
      throw std::runtime_error(file.string() + ": " + e.what());
    }
  }
  return content;
}

}  // namespace Lumivar
