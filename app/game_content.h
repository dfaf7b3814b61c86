// GameContent: the shipped level content the game starts from — the standard and Kitty level
// assets and the tutorial presets — read from the assets folder.
#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "puzzle/level_preset.h"
#include "puzzle/level_provider.h"

namespace Lumivar {

struct GameContent {
  std::shared_ptr<DefaultLevelProvider> standartLevels;
  std::shared_ptr<DefaultLevelProvider> kittyLevels;
  std::vector<LevelPreset> tutorialLevels;
};

// Throws std::runtime_error naming the file when an asset is missing or malformed.
GameContent LoadGameContent(const std::filesystem::path& assetsFolder);

// One levels asset: lines that are not levels are logged and skipped; a file that cannot be
// read or holds no playable level throws std::runtime_error naming it.
std::shared_ptr<DefaultLevelProvider> LoadLevelsAsset(const std::filesystem::path& file);

}  // namespace Lumivar
