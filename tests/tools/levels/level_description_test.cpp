/*
 * Checks the text formats for levels and presets, and the shape check that runs on parsed levels.
 * Parsing and checking are separate steps: text of the wrong structure or type throws
 * LevelFormatError, while a readable level with impossible contents parses and is then reported by
 * CheckLevel as a list of problems. An empty list means the level passed.
 */
#include "tools/levels/level_description.h"

#include <gtest/gtest.h>

#include "tools/levels/level_check.h"

namespace Lumivar::Levels {
namespace {

// Written exactly as the writer prints it, without spaces and with the keys in this order, because
// tests compare the output with it character by character.
const char* const TWO_FLASKS =
    R"([{"segments":[{"colorId":2,"size":1},{"colorId":5,"size":3}],"maxSegmentsCount":4},{"segments":[],"maxSegmentsCount":4}])";

TEST(LevelDescription, ReadsTopFirstAndWritesTheSameCompactLine) {
  const LevelDescription level = ParseLevel(TWO_FLASKS);
  ASSERT_EQ(level.size(), 2u);
  EXPECT_EQ(level[0].segments.front(), (SegmentDescription{2, 1}));
  EXPECT_EQ(level[0].segments.back(), (SegmentDescription{5, 3}));
  EXPECT_EQ(level[0].maxSegmentsCount, 4);
  EXPECT_TRUE(level[1].segments.empty());
  EXPECT_EQ(WriteLevel(level), TWO_FLASKS);
}

TEST(LevelDescription, MatchesNamesInAnyCaseAndIgnoresExtras) {
  const LevelDescription level =
      ParseLevel(R"([{"Segments":[{"COLORID":7,"Size":2,"shade":1}],"MaxSegmentsCount":4,"note":"x"}])");
  ASSERT_EQ(level.size(), 1u);
  EXPECT_EQ(level[0].segments.front(), (SegmentDescription{7, 2}));
  EXPECT_EQ(level[0].maxSegmentsCount, 4);
}

TEST(LevelDescription, MissingCapacityReadsAsZeroAndTheCheckRejectsIt) {
  // A missing capacity doesn't throw here, so a caller that skips the check would get a flask with
  // capacity 0.
  const LevelDescription level = ParseLevel(R"([{"segments":[{"colorId":1,"size":4}]}])");
  EXPECT_EQ(level[0].maxSegmentsCount, 0);
  EXPECT_FALSE(CheckLevel(level, STANDART_PALETTE_SIZE).empty());
}

TEST(LevelDescription, RejectsMalformedLevels) {
  // A level needs an array of flasks, each with a segments array. A number too large for a 32-bit
  // int and text that breaks off early must also throw.
  const char* const cases[] = {
      R"([{"maxSegmentsCount":4}])",                // no segments
      R"([{"segments":{},"maxSegmentsCount":4}])",  // segments not an array
      R"({"segments":[]})",                         // not an array of flasks
      R"([{"segments":[{"colorId":"red","size":1}],"maxSegmentsCount":4}])",
      R"([{"segments":[{"colorId":1,"size":99999999999}],"maxSegmentsCount":4}])",
      R"([{"segments":[)",
  };
  for (const char* text : cases) EXPECT_THROW(ParseLevel(text), LevelFormatError) << text;
}

TEST(LevelsText, OneLevelPerNonEmptyLineAndTheErrorNamesTheLine) {
  // The input mixes a CRLF end with two blank lines. Reading skips the blanks, and writing gives
  // one LF after each level.
  const std::string text = std::string(TWO_FLASKS) + "\r\n\n\n" + TWO_FLASKS + "\n";
  EXPECT_EQ(ParseLevelsText(text).size(), 2u);
  EXPECT_EQ(WriteLevelsText(ParseLevelsText(text)), std::string(TWO_FLASKS) + "\n" + TWO_FLASKS + "\n");
  try {
    ParseLevelsText(std::string(TWO_FLASKS) + "\n\n[{]\n");
    FAIL() << "a broken line must be reported";
  } catch (const LevelFormatError& error) {
    EXPECT_NE(std::string(error.what()).find("line 3"), std::string::npos) << error.what();
  }
}

TEST(LevelPreset, RoundTripsAndDefaultsTheSeed) {
  LevelPresetDescription preset{3, ParseLevel(TWO_FLASKS), 42};
  const std::string text = WritePreset(preset);
  // Searching backwards from position 0 can only match at the start, so this tests the prefix and
  // with it the key order.
  EXPECT_EQ(text.rfind(R"({"id":3,"flaskData":[)", 0), 0u) << text;
  const LevelPresetDescription back = ParsePreset(text);
  EXPECT_EQ(back.id, 3);
  EXPECT_EQ(back.seed, 42);
  EXPECT_EQ(back.flaskData, preset.flaskData);
  EXPECT_EQ(ParsePreset(R"({"id":1,"flaskData":[]})").seed, -1);
}

TEST(LevelCheck, ReportsEveryKindOfBadShape) {
  struct Case {
    const char* name;
    LevelDescription level;
  };
  // Each row is named after the rule it breaks. In the last one both colours have 4 units, a valid
  // multiple of the capacity, but the flask holds 8 units where 4 fit.
  const Case cases[] = {
      {"no flask", {}},
      {"unequal capacities", {{{{1, 4}}, 4}, {{}, 3}}},
      {"zero-size segment", {{{{1, 0}, {1, 4}}, 4}, {{}, 4}}},
      {"colour outside the palette", {{{{14, 4}}, 4}, {{}, 4}}},
      {"negative colour", {{{{-1, 4}}, 4}, {{}, 4}}},
      {"units not a multiple of the capacity", {{{{1, 3}}, 4}, {{{2, 1}}, 4}}},
      {"flask over capacity", {{{{1, 4}, {2, 4}}, 4}, {{}, 4}}},
  };
  for (const Case& c : cases) EXPECT_FALSE(CheckLevel(c.level, STANDART_PALETTE_SIZE).empty()) << c.name;
  // Ids start at 0, so with a palette of 14 colours the highest valid id is 13.
  EXPECT_TRUE(CheckLevel(ParseLevel(R"([{"segments":[{"colorId":13,"size":4}],"maxSegmentsCount":4}])"), 14).empty());
}

}  // namespace
}  // namespace Lumivar::Levels
