#include "puzzle/level_utils.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <stdexcept>
#include <string>

#include "puzzle/level.h"
#include "tests/puzzle/puzzle_test_support.h"

namespace Lumivar {
namespace {

using PuzzleTest::Dump;
using PuzzleTest::SeededRandom;

// Checks everything a generated level promises; returns the colour totals.
std::map<int, int> ExpectWellFormed(const std::vector<FlaskData>& level, int flasks, int capacity, int colours) {
  std::map<int, int> totals;
  EXPECT_EQ(static_cast<int>(level.size()), flasks);
  for (std::size_t i = 0; i < level.size(); ++i) {
    const auto& flask = level[i];
    EXPECT_EQ(flask.maxSegmentsCount, capacity);
    int units = 0;
    for (const auto& segment : flask.segments) {
      EXPECT_GE(segment->size, 1);
      EXPECT_LE(segment->size, capacity / 2 + 1) << Dump(flask.segments);
      EXPECT_GE(segment->colorId, 0);
      EXPECT_LT(segment->colorId, colours);
      units += segment->size;
      totals[segment->colorId] += segment->size;
    }
    if (i + 2 >= level.size()) {
      EXPECT_TRUE(flask.segments.empty()) << "flask " << i << " of the last two is not empty";
    } else {
      EXPECT_EQ(units, capacity) << "flask " << i;
    }
  }
  for (const auto& [colour, total] : totals) EXPECT_EQ(total % capacity, 0) << "colour " << colour;
  return totals;
}

TEST(LevelGeneratorTest, PropertiesHoldForManySeeds) {
  struct Shape {
    int flasks, capacity, colours;
  } shapes[] = {{14, 4, 12}, {14, 4, 5}, {7, 4, 3}, {10, 5, 2}, {9, 6, 7}, {12, 3, 12}, {6, 4, 30}, {20, 8, 4}};
  for (const auto& shape : shapes) {
    for (std::uint64_t seed = 1; seed <= 200; ++seed) {
      SCOPED_TRACE(testing::Message() << shape.flasks << "x" << shape.capacity << " colours " << shape.colours
                                      << " seed " << seed);
      SeededRandom random(seed);
      const auto level = LevelUtils::LoadWithGeneration(shape.flasks, shape.capacity, shape.colours, random);
      ExpectWellFormed(level, shape.flasks, shape.capacity, shape.colours);
      if (testing::Test::HasFailure()) return;
    }
  }
}

TEST(LevelGeneratorTest, ColoursFollowTheCycleOneToKMinusOneThenZero) {
  SeededRandom random(3);
  // Five filled flasks from three colours: 1, 2, 0, 1, 2.
  const auto totals = ExpectWellFormed(LevelUtils::LoadWithGeneration(7, 4, 3, random), 7, 4, 3);
  EXPECT_EQ(totals, (std::map<int, int>{{0, 4}, {1, 8}, {2, 8}}));
}

TEST(LevelGeneratorTest, StandartCapacityRunsStayAtThreeUnits) {
  for (std::uint64_t seed = 1; seed <= 300; ++seed) {
    SeededRandom random(seed);
    for (const auto& flask : LevelUtils::LoadWithGeneration(14, 4, 12, random)) {
      for (const auto& segment : flask.segments) ASSERT_LE(segment->size, 3) << "seed " << seed;
    }
  }
}

TEST(LevelGeneratorTest, SameSeedSameLevel) {
  SeededRandom a(77), b(77);
  const auto first = LevelUtils::LoadWithGeneration(14, 4, 12, a);
  const auto second = LevelUtils::LoadWithGeneration(14, 4, 12, b);
  ASSERT_EQ(first.size(), second.size());
  for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(Dump(first[i].segments), Dump(second[i].segments));
}

TEST(LevelGeneratorTest, GeneratedLevelIsPlayable) {
  SeededRandom random(5);
  Level level(LevelUtils::LoadWithGeneration(14, 4, 12, random));
  EXPECT_EQ(level.Flasks().size(), 14u);
  EXPECT_FALSE(level.IsLevelFinished());
  EXPECT_TRUE(level.TryMoveWater(level.Flasks()[0], level.Flasks()[12]));
}

TEST(LevelGeneratorTest, SmallButValidInputs) {
  struct Case {
    int flasks, capacity, colours;
  } cases[] = {
      {2, 4, 3},              // only the two empty flasks
      {3, 1, 1},              // one flask of one unit
      {5, 1, 4},              // single-unit flasks never grow a run
      {6, 4, 1},              // one colour: runs of one colour may follow each other
      {4, 2, 2}, {3, 7, 50},  // more colours than flasks
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.flasks << "x" << c.capacity << " colours " << c.colours);
    SeededRandom random(9);
    ExpectWellFormed(LevelUtils::LoadWithGeneration(c.flasks, c.capacity, c.colours, random), c.flasks, c.capacity,
                     c.colours);
  }
}

TEST(LevelGeneratorTest, RefusesDegenerateInputs) {
  struct Case {
    int flasks, capacity, colours;
  } cases[] = {{1, 4, 3}, {0, 4, 3}, {-5, 4, 3}, {5, 0, 3}, {5, -1, 3}, {5, 4, 0}, {5, 4, -2}};
  for (const auto& c : cases) {
    SeededRandom random(1);
    EXPECT_THROW(LevelUtils::LoadWithGeneration(c.flasks, c.capacity, c.colours, random), std::invalid_argument)
        << c.flasks << " " << c.capacity << " " << c.colours;
  }
}

// A source that always answers the same: a redraw-until-different loop would never end on it.
class StuckRandom : public IRandomSource {
 public:
  StuckRandom(int range, float value) : range_(range), value_(value) {}
  int Range(int, int) override { return range_; }
  float Value() override { return value_; }

 private:
  int range_;
  float value_;
};

TEST(LevelGeneratorTest, TerminatesAndStaysInBoundsWithAStuckSource) {
  const StuckRandom sources[] = {{0, 0.0f}, {0, 1.0f}, {-7, 0.5f}, {std::numeric_limits<int>::max(), 0.25f}};
  for (auto source : sources) {
    for (int colours : {2, 3, 12}) {
      SCOPED_TRACE(colours);
      ExpectWellFormed(LevelUtils::LoadWithGeneration(14, 4, colours, source), 14, 4, colours);
    }
  }
}

// With a constant Value() the shuffle keeps the pool in cycle order, and with Range() always 0
// the replacement draw takes the first candidate, so each flask can be worked out by hand.
TEST(LevelGeneratorTest, ReplacementDrawRule) {
  struct Case {
    const char* name;
    int flasks, capacity, colours;
    std::vector<std::string> filled;
  } cases[] = {
      // Pool 1111 2222 0000: the fourth 1 is replaced by the first other colour among the
      // first three positions; the last flask has only 0 left and must repeat it.
      {"WithinTheFirstK", 5, 4, 3, {"1x3 2x1", "1x1 2x3", "0x3 0x1"}},
      // Pool 111111 000000: when the fifth 1 must be replaced, the first two positions hold
      // only 1, so the draw falls to the later positions holding another colour.
      {"BeyondTheFirstK", 4, 6, 2, {"1x4 0x1 1x1", "1x1 0x4 0x1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StuckRandom random(0, 0.5f);
    const auto level = LevelUtils::LoadWithGeneration(c.flasks, c.capacity, c.colours, random);
    ASSERT_EQ(level.size(), c.filled.size() + 2);
    for (std::size_t i = 0; i < c.filled.size(); ++i) EXPECT_EQ(Dump(level[i].segments), c.filled[i]) << i;
  }
}

}  // namespace
}  // namespace Lumivar
