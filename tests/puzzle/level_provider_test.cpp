/*
 * Checks how a text with one level per line becomes a list of levels requested by index. The plain
 * constructor counts the lines that are not blank and leaves a bad line to fail when it is
 * requested, while Playable drops bad lines at once and reports them. Most tests give each line
 * its own colour, so the colour read back tells which line an index reached. Copying, index errors
 * and reading from a file are covered as well.
 */
#include "puzzle/level_provider.h"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <string>

#include "puzzle/flask.h"
#include "puzzle/level_json.h"
#include "tests/puzzle/puzzle_test_support.h"
#include "tests/support/temp_dir.h"

namespace Lumivar {
namespace {

using PuzzleTest::Dump;

// One flask holding a single run of four units. The colour serves as a tag: Line(3) can be
// recognised in the result by colorId 3.
std::string Line(int colour) {
  return R"([{"segments":[{"colorId":)" + std::to_string(colour) + R"(,"size":4}],"maxSegmentsCount":4}])";
}

// Lines holding just spaces or a carriage return count as blank, and a final line feed adds no
// level. The colours run from 1 upwards, so index i must give colour i + 1 even with blank lines
// in between.
TEST(DefaultLevelProviderTest, OneLevelPerNonBlankLine) {
  struct Case {
    const char* name;
    std::string text;
    int count;
  } cases[] = {
      {"Empty", "", 0},
      {"OnlyBlank", "\n\n\r\n  \n", 0},
      {"NoFinalLineFeed", Line(1) + "\n" + Line(2), 2},
      {"FinalLineFeed", Line(1) + "\n" + Line(2) + "\n", 2},
      {"BlankLinesBetween", "\n" + Line(1) + "\n\n\n" + Line(2) + "\n\n" + Line(3), 3},
      {"CarriageReturns", Line(1) + "\r\n\r\n" + Line(2) + "\r\n", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DefaultLevelProvider provider(c.text);
    ASSERT_EQ(provider.LevelsCount(), c.count);
    for (int i = 0; i < c.count; ++i) {
      const auto level = provider.GetLevelByIndex(i);
      ASSERT_EQ(level.size(), 1u);
      EXPECT_EQ(level[0].segments[0]->colorId, i + 1);
    }
  }
}

// The game's way to read an asset: lines that are not levels drop out like blank ones, each
// listed with its line number, and the good ones keep their order.
TEST(DefaultLevelProviderTest, PlayableSkipsTheLinesThatAreNotLevels) {
  const std::string text = Line(1) + "\n{\"not\":\"a level\"}\n\n" + Line(2) +
                           "\n[{\"segments\":[{\"colorId\":\"x\"}]}]\n" +
                           "[{\"maxSegmentsCount\":4}]\n[{\"segments\":[\n" + Line(3) + "\n";
  const auto provider = DefaultLevelProvider::Playable(text);
  ASSERT_EQ(provider.LevelsCount(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(provider.GetLevelByIndex(i)[0].segments[0]->colorId, i + 1);
  ASSERT_EQ(provider.Skipped().size(), 4u);
  EXPECT_EQ(provider.Skipped()[0].line, 2);
  EXPECT_EQ(provider.Skipped()[1].line, 5);
  EXPECT_NE(provider.Skipped()[1].error.find("colorId"), std::string::npos) << provider.Skipped()[1].error;
  EXPECT_EQ(provider.Skipped()[2].line, 6);
  EXPECT_NE(provider.Skipped()[2].error.find("segments: missing"), std::string::npos);
  EXPECT_EQ(provider.Skipped()[3].line, 7);

  // A text without a single usable line gives an empty provider, not an exception.
  EXPECT_EQ(DefaultLevelProvider::Playable("{}\n\n[1]\n").LevelsCount(), 0);
  EXPECT_TRUE(DefaultLevelProvider::Playable(Line(1)).Skipped().empty());
}

// The order in the file is top first. Read the other way round, the pour would move the 5x3 run
// instead of the single unit of colour 2.
TEST(DefaultLevelProviderTest, TopSegmentComesFirstAndPoursAlone) {
  DefaultLevelProvider provider(R"([{"segments":[{"colorId":2,"size":1},{"colorId":5,"size":3}],"maxSegmentsCount":4},)"
                                R"({"segments":[],"maxSegmentsCount":4}])");
  const auto level = provider.GetLevelByIndex(0);
  Flask first(level[0]);
  Flask second(level[1]);
  EXPECT_EQ(first.Last()->colorId, 2);
  EXPECT_EQ(first.Last()->size, 1);
  ASSERT_TRUE(second.TryMergeLastSegments(first));
  EXPECT_EQ(Dump(second), "2x1");
  EXPECT_EQ(Dump(first), "5x3");
}

// The caller may change what it gets, both the list and the runs behind the pointers. The second
// request still has to see size 4, so the provider must not hand out shared segments.
TEST(DefaultLevelProviderTest, EveryRequestReturnsANewList) {
  DefaultLevelProvider provider(Line(1));
  auto first = provider.GetLevelByIndex(0);
  first[0].segments[0]->size = 1;
  first.push_back({});
  const auto second = provider.GetLevelByIndex(0);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0].segments[0]->size, 4);
  EXPECT_NE(first[0].segments[0], second[0].segments[0]);
}

TEST(DefaultLevelProviderTest, IndexErrors) {
  DefaultLevelProvider provider(Line(1) + "\n" + Line(2));
  try {
    provider.GetLevelByIndex(-1);
    FAIL() << "negative index accepted";
  } catch (const std::invalid_argument& error) {
    EXPECT_STREQ(error.what(), "Index can't be less zero");
  }
  // With two levels, 2 is the first index past the end. out_of_range and invalid_argument do not
  // derive from each other, so the two kinds of error cannot stand in for one another here.
  EXPECT_THROW(provider.GetLevelByIndex(2), std::out_of_range);
  EXPECT_THROW(provider.GetLevelByIndex(1000), std::out_of_range);
}

// A bad line keeps its place in the count, so the level after it stays at index 2. With Playable
// it would move up to index 1.
TEST(DefaultLevelProviderTest, MalformedLineFailsOnlyWhenRequested) {
  DefaultLevelProvider provider(Line(1) + "\n{not json\n" + Line(3));
  ASSERT_EQ(provider.LevelsCount(), 3);
  EXPECT_NO_THROW(provider.GetLevelByIndex(0));
  EXPECT_THROW(provider.GetLevelByIndex(1), LevelFormatError);
  EXPECT_EQ(provider.GetLevelByIndex(2)[0].segments[0]->colorId, 3);
}

TEST(DefaultLevelProviderTest, ReadsAnAssetFile) {
  TestSupport::TempDir dir;
  const auto path = dir / "levels.txt";
  // The stream is a temporary, destroyed at the end of this statement. That flushes and closes the
  // file before FromFile opens it.
  std::ofstream(path) << Line(4) << "\n\n" << Line(5) << "\n";
  const auto provider = DefaultLevelProvider::FromFile(path);
  ASSERT_EQ(provider.LevelsCount(), 2);
  EXPECT_EQ(provider.GetLevelByIndex(1)[0].segments[0]->colorId, 5);

  EXPECT_THROW(DefaultLevelProvider::FromFile(dir / "missing.txt"), std::runtime_error);
}

}  // namespace
}  // namespace Lumivar
