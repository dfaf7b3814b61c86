/*
 * Checks the seeded random source and the two ways of filling a board, then the builder that turns
 * a plan into an ordered list of levels. Random boards are tested by rules that hold for each
 * draw, such as full flasks and whole multiples of the capacity per colour. Equal seeds must give
 * equal results, so failures can be reproduced.
 */
#include "tools/levels/level_generator.h"

#include <map>

#include <gtest/gtest.h>

#include "tools/levels/level_builder.h"
#include "tools/levels/level_check.h"

namespace Lumivar::Levels {
namespace {

// Sums units over all flasks. A colour that doesn't occur has no entry, which lets callers use
// count to test for presence.
std::map<int, int> UnitsByColor(const LevelDescription& level) {
  std::map<int, int> units;
  for (const FlaskDescription& flask : level) {
    for (const SegmentDescription& segment : flask.segments) units[segment.colorId] += segment.size;
  }
  return units;
}

TEST(LevelRandom, IsRepeatableAndStaysInRange) {
  LevelRandom first(99);
  LevelRandom second(99);
  LevelRandom other(100);
  bool differs = false;
  for (int draw = 0; draw < 200; ++draw) {
    const std::uint32_t value = first.NextBelow(7);
    EXPECT_EQ(value, second.NextBelow(7));
    EXPECT_LT(value, 7u);
    // Single draws from different seeds may agree by chance, so one difference among the 200 is
    // enough.
    differs = differs || other.NextBelow(7) != value;
  }
  EXPECT_TRUE(differs);
  EXPECT_THROW(first.NextBelow(0), std::invalid_argument);
}

TEST(LoadWithGeneration, FillsAllButTwoFlasksInShortRunsOfAlternatingColours) {
  struct Case {
    int flasks;
    int capacity;
    int colors;
  };
  // Two flasks stay empty, so 6 flasks with 4 colours fill each colour once, while 8 flasks with 3
  // colours must repeat some. The last row has a single colour.
  const Case cases[] = {{6, 4, 4}, {8, 4, 3}, {12, 4, 10}, {16, 4, 14}, {7, 6, 5}, {5, 4, 1}};
  LevelRandom random(2024);
  for (const Case& c : cases) {
    for (int round = 0; round < 20; ++round) {
      const LevelDescription level = LoadWithGeneration(c.flasks, c.capacity, c.colors, random);
      ASSERT_EQ(static_cast<int>(level.size()), c.flasks);
      EXPECT_TRUE(level[c.flasks - 1].segments.empty());
      EXPECT_TRUE(level[c.flasks - 2].segments.empty());
      for (int index = 0; index < c.flasks - 2; ++index) {
        int units = 0;
        const auto& segments = level[static_cast<std::size_t>(index)].segments;
        for (std::size_t segment = 0; segment < segments.size(); ++segment) {
          units += segments[segment].size;
          // The longest run allowed is 3 units for capacity 4 and 4 units for capacity 6.
          EXPECT_LE(segments[segment].size, c.capacity / 2 + 1);
          // With one colour, neighbouring runs can't differ, so the comparison is skipped.
          if (segment > 0 && c.colors > 1) {
            EXPECT_NE(segments[segment].colorId, segments[segment - 1].colorId);
          }
        }
        EXPECT_EQ(units, c.capacity);
      }
      for (const auto& [color, units] : UnitsByColor(level)) {
        EXPECT_LT(color, c.colors);
        // A colour can only be gathered into full flasks if its units divide evenly by the
        // capacity.
        EXPECT_EQ(units % c.capacity, 0);
      }
    }
  }
}

TEST(LoadWithGeneration, UsesTheColoursInTheGamesOrder) {
  LevelRandom random(5);
  // Four filled flasks with three colours: colours 1, 2, 0, 1, so colour 1 fills two flasks.
  const auto units = UnitsByColor(LoadWithGeneration(6, 4, 3, random));
  EXPECT_EQ(units, (std::map<int, int>{{0, 4}, {1, 8}, {2, 4}}));
}

TEST(DealLevel, DealsEveryUnitIntoMergedRuns) {
  LevelRandom random(3);
  const LevelDescription level = DealLevel(5, 2, 4, random);
  // Five colours fill five flasks and two more stay empty, which makes seven.
  ASSERT_EQ(level.size(), 7u);
  EXPECT_TRUE(CheckLevel(level, 5).empty());
  for (const FlaskDescription& flask : level) {
    for (std::size_t segment = 1; segment < flask.segments.size(); ++segment) {
      // Equal neighbours would mean that one run had been left split in two.
      EXPECT_NE(flask.segments[segment].colorId, flask.segments[segment - 1].colorId);
    }
  }
}

TEST(BuildAsset, IsRepeatableWinnableAndOrderedByDifficulty) {
  AssetPlan plan = KittyAssetPlan();
  // Replaces the plan's own tiers with two small ones of 6 levels each, hence the 12 levels
  // expected below.
  plan.tiers = {{3, 6}, {5, 6}};
  const auto first = BuildAsset(plan, 77);
  const auto second = BuildAsset(plan, 77);
  ASSERT_EQ(first.size(), 12u);
  ASSERT_EQ(second.size(), first.size());
  for (std::size_t index = 0; index < first.size(); ++index) {
    // Comparing the written text covers the colours, sizes, capacities and their order at once.
    EXPECT_EQ(WriteLevel(first[index].level), WriteLevel(second[index].level));
    EXPECT_EQ(first[index].metrics.status, SolveStatus::Solved);
    EXPECT_TRUE(CheckLevel(first[index].level, KITTY_PALETTE_SIZE).empty());
    EXPECT_EQ(UnitsByColor(first[index].level).count(MILK_COLOR_ID), 1u);
    if (index > 0) {
      // Equal scores are allowed, and the comparison also spans the border between the two tiers.
      EXPECT_GE(first[index].metrics.score, first[index - 1].metrics.score);
    }
  }
  EXPECT_NE(WriteLevel(BuildAsset(plan, 78).front().level), WriteLevel(first.front().level));
}

}  // namespace
}  // namespace Lumivar::Levels
