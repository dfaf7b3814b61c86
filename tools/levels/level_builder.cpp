#include "tools/levels/level_builder.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>

#include "tools/levels/level_generator.h"

namespace Lumivar::Levels {
namespace {

std::vector<int> Range(int count) {
  std::vector<int> ids(static_cast<std::size_t>(count));
  for (int id = 0; id < count; ++id) ids[static_cast<std::size_t>(id)] = id;
  return ids;
}

template <typename T>
void Shuffle(std::vector<T>& items, LevelRandom& random) {
  for (std::size_t index = items.size(); index > 1; --index) {
    std::swap(items[index - 1], items[random.NextBelow(static_cast<std::uint32_t>(index))]);
  }
}

std::vector<int> PickColors(const AssetPlan& plan, int colors, LevelRandom& random) {
  std::vector<int> others;
  for (int id : plan.palette) {
    if (id != plan.alwaysColor) others.push_back(id);
  }
  Shuffle(others, random);
  std::vector<int> chosen;
  if (plan.alwaysColor) chosen.push_back(*plan.alwaysColor);
  for (int id : others) {
    if (static_cast<int>(chosen.size()) == colors) break;
    chosen.push_back(id);
  }
  if (static_cast<int>(chosen.size()) < colors) throw std::invalid_argument("the palette is smaller than a tier");
  Shuffle(chosen, random);
  return chosen;
}

// Two levels that differ only in flask order play the same.
std::string CanonicalText(const LevelDescription& level) {
  std::vector<std::string> flasks;
  for (const FlaskDescription& flask : level) flasks.push_back(WriteLevel({flask}));
  std::sort(flasks.begin(), flasks.end());
  std::string text;
  for (const std::string& flask : flasks) text += flask;
  return text;
}

LevelDescription MakeCandidate(const AssetPlan& plan, int colors, std::size_t attempt, LevelRandom& random) {
  // Every third candidate comes from the game's own generator, which needs exactly two empty flasks.
  LevelDescription level = plan.emptyFlasks == 2 && attempt % 3 == 0
                               ? LoadWithGeneration(colors + 2, plan.capacity, colors, random)
                               : DealLevel(colors, plan.emptyFlasks, plan.capacity, random);
  MapColors(level, PickColors(plan, colors, random));
  return level;
}

}  // namespace

AssetPlan StandartAssetPlan() {
  AssetPlan plan;
  plan.palette = Range(14);
  plan.tiers = {{2, 12},  {3, 38},   {4, 60},   {5, 80},   {6, 95},   {7, 105}, {8, 110},
                {9, 115}, {10, 120}, {11, 125}, {12, 130}, {13, 130}, {14, 130}};
  return plan;
}

AssetPlan KittyAssetPlan() {
  AssetPlan plan;
  plan.palette = Range(8);
  plan.alwaysColor = 3;
  plan.tiers = {{3, 30}, {4, 40}, {5, 40}, {6, 40}, {7, 30}, {8, 20}};
  return plan;
}

std::vector<BuiltLevel> BuildAsset(const AssetPlan& plan, std::uint64_t seed, const BuildProgress& progress) {
  LevelRandom random(seed);
  std::set<std::string> known;
  std::vector<BuiltLevel> asset;
  for (const TierPlan& tier : plan.tiers) {
    const auto wanted = static_cast<std::size_t>(std::ceil(tier.count * plan.oversample));
    const std::size_t maxAttempts = wanted * 6 + 20;
    std::vector<BuiltLevel> candidates;
    std::size_t attempt = 0;
    for (; candidates.size() < wanted && attempt < maxAttempts; ++attempt) {
      LevelDescription level = MakeCandidate(plan, tier.colors, attempt, random);
      if (!known.insert(CanonicalText(level)).second) continue;
      DifficultyMetrics metrics = MeasureDifficulty(level, plan.stateBudget);
      if (metrics.status != SolveStatus::Solved) continue;
      candidates.push_back({std::move(level), metrics});
    }
    if (candidates.size() < static_cast<std::size_t>(tier.count)) {
      throw std::runtime_error("only " + std::to_string(candidates.size()) + " winnable levels with " +
                               std::to_string(tier.colors) + " colours");
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const BuiltLevel& a, const BuiltLevel& b) { return a.metrics.score < b.metrics.score; });
    // An even pick over the sorted candidates keeps the tier's whole spread of difficulty.
    for (int pick = 0; pick < tier.count; ++pick) {
      asset.push_back(
          candidates[static_cast<std::size_t>(pick) * candidates.size() / static_cast<std::size_t>(tier.count)]);
    }
    if (progress) {
      progress(std::to_string(tier.colors) + " colours: " + std::to_string(tier.count) + " of " +
               std::to_string(candidates.size()) + " winnable (" + std::to_string(attempt) + " tried)");
    }
  }
  std::stable_sort(asset.begin(), asset.end(),
                   [](const BuiltLevel& a, const BuiltLevel& b) { return a.metrics.score < b.metrics.score; });
  return asset;
}

std::vector<LevelPresetDescription> TutorialPresets() {
  constexpr int CAPACITY = 4;
  // The first flask holds two runs of one colour over half the flask; the second holds the other
  // half. Two pours from the first flask win; pouring the second flask first fills the first flask
  // with two runs, which does not win, so the lesson holds the second flask until the first is picked.
  LevelPresetDescription first;
  first.id = 0;
  first.flaskData = {{{{1, 1}, {1, 1}}, CAPACITY}, {{{1, 2}}, CAPACITY}};
  // Three flasks: two mixed flasks and one empty, won in three pours.
  LevelPresetDescription second;
  second.id = 1;
  second.flaskData = {{{{0, 2}, {2, 2}}, CAPACITY}, {{{2, 2}, {0, 2}}, CAPACITY}, {{}, CAPACITY}};
  return {first, second};
}

}  // namespace Lumivar::Levels
