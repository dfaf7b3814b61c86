/*
 * Reads the level assets and tutorial presets from disk into one GameContent, and stops with an
 * exception when what it finds cannot be played.
 */
#include "app/game_content.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/core/log.h"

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

std::shared_ptr<DefaultLevelProvider> LoadLevelsAsset(const std::filesystem::path& file) {
  auto levels = std::make_shared<DefaultLevelProvider>(DefaultLevelProvider::FromFile(file));
  // Bad lines cost only themselves: they are logged with their line number, and the load fails
  // only if no level at all is left.
  for (const auto& skipped : levels->Skipped())
    Engine::Log::Error("{}: line {} is not a level and is skipped: {}", file.string(), skipped.line, skipped.error);
  if (levels->LevelsCount() == 0) throw std::runtime_error(file.string() + " holds no playable level");
  return levels;
}

GameContent LoadGameContent(const std::filesystem::path& assetsFolder) {
  const auto levels = assetsFolder / "levels";
  GameContent content;
  content.standartLevels = LoadLevelsAsset(levels / "standart_levels.txt");
  content.kittyLevels = LoadLevelsAsset(levels / "kitty_levels.txt");
  // Tutorial presets are numbered from 0 without gaps.
  for (int index = 0;; ++index) {
    const auto file = levels / ("tutorial_" + std::to_string(index) + ".json");
    // The first missing number ends the search: with files 0, 1 and 3, only 0 and 1 are loaded. A
    // preset's place in the vector thus equals its file number.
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
