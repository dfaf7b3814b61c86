// Builds the content of a level asset: per board size (a tier), random candidates from both
// constructions, kept only when the solver wins them within the shipping budget, thinned out evenly
// over their difficulty, and finally ordered by measured difficulty so the asset ramps up.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tools/levels/difficulty.h"
#include "tools/levels/level_description.h"

namespace Lumivar::Levels {

struct TierPlan {
  int colors = 0;
  int count = 0;
};

struct AssetPlan {
  std::vector<TierPlan> tiers;
  std::vector<int> palette;        // colour ids a level may use
  std::optional<int> alwaysColor;  // a colour every level holds (milk in the Kitty quest)
  int emptyFlasks = 2;
  int capacity = 4;
  double oversample = 1.6;  // candidates kept per level shipped, to choose from
  std::size_t stateBudget = DIFFICULTY_STATE_BUDGET;
};

struct BuiltLevel {
  LevelDescription level;
  DifficultyMetrics metrics;
};

AssetPlan StandartAssetPlan();  // 1,250 levels, 2 to 14 colours (4 to 16 flasks)
AssetPlan KittyAssetPlan();     // 200 levels, 3 to 8 colours (5 to 10 flasks), milk in every level

using BuildProgress = std::function<void(const std::string&)>;
std::vector<BuiltLevel> BuildAsset(const AssetPlan& plan, std::uint64_t seed, const BuildProgress& progress = {});

// The two tutorial lessons: two flasks where only the first may pour first, then three flasks.
std::vector<LevelPresetDescription> TutorialPresets();

}  // namespace Lumivar::Levels
