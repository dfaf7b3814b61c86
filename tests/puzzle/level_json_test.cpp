/*
 * Checks the JSON text of saved games, level descriptions and presets, in both directions where a
 * writer is used. The stored text is compared character by character, while parsed data is
 * flattened by Describe or Dump and compared as text. Tables of damaged input require
 * LevelFormatError rather than some other exception or a crash. The last large test ties the quick
 * compact check to the full reader: a line the check passes must also be readable.
 */
#include "puzzle/level_json.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "puzzle/level_preset.h"
#include "tests/puzzle/puzzle_test_support.h"

namespace Lumivar {
namespace {

using PuzzleTest::Data;
using PuzzleTest::Dump;

// The exact text expected from ToJson: no spaces, and a fixed member order. Flasks carry no id,
// while the flasks inside UndoHistory do, since a snapshot has to name the flask it belongs to.
constexpr const char* kStored =
    R"({"UndoCount":2,"IsExtraFlasksAdded":true,)"
    R"("Flasks":[{"segments":[{"colorId":1,"size":2},{"colorId":3,"size":1}],"maxSegmentsCount":4},)"
    R"({"segments":[],"maxSegmentsCount":4}],)"
    R"("UndoHistory":[[{"id":1,"segments":[{"colorId":1,"size":1}],"maxSegmentsCount":4},)"
    R"({"id":2,"segments":[],"maxSegmentsCount":4}]]})";

// The same data as kStored, built by hand. A change to one of the two needs the same change in the
// other.
Level::SaveData Sample() {
  Level::SaveData data;
  data.UndoCount = 2;
  data.IsExtraFlasksAdded = true;
  data.Flasks = {Data({{1, 2}, {3, 1}}), Data({})};
  const auto first = Data({{1, 1}});
  // The braces nest as history, snapshot, flask: one snapshot holding flask 1 with a run and flask
  // 2 empty.
  data.UndoHistory = {{{1, first.segments, 4}, {2, {}, 4}}};
  return data;
}

TEST(LevelJsonTest, WritesTheStoredFormInItsMemberOrder) { EXPECT_EQ(ToJson(Sample()), kStored); }

// The whole content of a SaveData on one line.
std::string Describe(const Level::SaveData& data) {
  // The word "extra" appears only when the flag is set, so a wrong flag changes the text.
  // Capacities are written after the slash, because Dump of the segments does not show them.
  std::string text = "undo=" + std::to_string(data.UndoCount) + (data.IsExtraFlasksAdded ? " extra" : "");
  for (const auto& flask : data.Flasks) {
    text += " [" + Dump(flask.segments) + "]/" + std::to_string(flask.maxSegmentsCount);
  }
  text += " history";
  for (const auto& snapshot : data.UndoHistory) {
    text += " {";
    for (const auto& flask : snapshot) {
      text +=
          " " + std::to_string(flask.id) + ":[" + Dump(flask.segments) + "]/" + std::to_string(flask.maxSegmentsCount);
    }
    text += " }";
  }
  return text;
}

// Reading and then writing again must give back the same text, so a member lost by the reader
// shows up even if Describe left it out.
TEST(LevelJsonTest, ReadsTheStoredFormBack) {
  const auto data = SaveDataFromJson(kStored);
  EXPECT_EQ(Describe(data), "undo=2 extra [1x2 3x1]/4 [-]/4 history { 1:[1x1]/4 2:[-]/4 }");
  EXPECT_EQ(ToJson(data), kStored);
}

// Default values and empty lists are still written out; the text never gets shorter by leaving
// members away.
TEST(LevelJsonTest, EmptySaveDataKeepsEveryMember) {
  EXPECT_EQ(ToJson(Level::SaveData{}), R"({"UndoCount":0,"IsExtraFlasksAdded":false,"Flasks":[],"UndoHistory":[]})");
}

TEST(LevelJsonTest, ReadsMemberNamesInAnyCaseAndIgnoresExtras) {
  const auto data =
      SaveDataFromJson(R"({"undocount":1,"ISEXTRAFLASKSADDED":true,"extra":{"x":[1,2]},)"
                       R"("flasks":[{"Segments":[{"ColorId":5,"SIZE":3,"note":"x"}],"MaxSegmentsCount":4}],)"
                       R"("undoHistory":[[{"ID":1,"segments":[],"maxsegmentscount":4}]]})");
  EXPECT_EQ(Describe(data), "undo=1 extra [5x3]/4 history { 1:[-]/4 }");
}

// The run holds both "Size" and "size", and the exact spelling gives 2 instead of 9. The "SIZE" on
// the flask is an unknown member there and is ignored. With no colorId the colour is 0, hence
// "0x2".
TEST(LevelJsonTest, ExactNameWinsOverOtherCase) {
  const auto level = LevelDescriptionFromJson(R"([{"SIZE":1,"segments":[{"Size":9,"size":2}],"maxSegmentsCount":4}])");
  EXPECT_EQ(Dump(level[0].segments), "0x2");
}

// Missing numbers become 0, a missing flag false and a missing history empty. Flasks and segments
// are the exceptions: the table of malformed saves below requires an error when either is absent.
TEST(LevelJsonTest, DefaultsForMissingMembers) {
  EXPECT_EQ(Describe(SaveDataFromJson(R"({"Flasks":[{"segments":[{}]}]})")), "undo=0 [0x0]/0 history");

  const auto level = LevelDescriptionFromJson(R"([{"segments":[]}, {"segments":[{"colorId":2,"size":1}]}])");
  ASSERT_EQ(level.size(), 2u);
  EXPECT_EQ(level[0].maxSegmentsCount, 0);
  EXPECT_TRUE(level[0].segments.empty());
}

// One row of bad save text, with a fragment that must occur in the error message, such as the path
// "Flasks[0].segments" to the faulty member.
struct MalformedCase {
  const char* name;
  const char* text;
  const char* mentions;  // words of the message that point at the problem
};

void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.name; }

class MalformedSaveTest : public testing::TestWithParam<MalformedCase> {};

// An exception of another type is not caught here and so fails the test. FAIL covers the case
// where the text is accepted without an error.
TEST_P(MalformedSaveTest, IsALevelFormatError) {
  try {
    SaveDataFromJson(GetParam().text);
    FAIL() << "accepted " << GetParam().text;
  } catch (const LevelFormatError& error) {
    EXPECT_NE(std::string(error.what()).find(GetParam().mentions), std::string::npos) << error.what();
  }
}

// The large numbers sit at limits of a 32-bit int. 4294967296 is 2^32 and would wrap to 0 if it
// were cut to 32 bits, and -2147483649 is one below the smallest value. In
// RunsOverflowTheUnitCount each size fits alone, but 2147483647 + 1 does not, so the reader has to
// check the sum as well.
INSTANTIATE_TEST_SUITE_P(
    LevelJson, MalformedSaveTest,
    testing::Values(
        MalformedCase{"Empty", "", "not valid JSON"},
        MalformedCase{"Truncated", R"({"UndoCount":1,"Flasks":[)", "not valid JSON"},
        MalformedCase{"Garbage", "\x01\xff", "not valid JSON"},
        MalformedCase{"NotAnObject", "[]", "expected an object"},
        MalformedCase{"MissingFlasks", R"({"UndoCount":1})", "Flasks: missing"},
        MalformedCase{"FlasksNotArray", R"({"Flasks":{}})", "Flasks"},
        MalformedCase{"FlaskNotObject", R"({"Flasks":[3]})", "Flasks[0]"},
        MalformedCase{"MissingSegments", R"({"Flasks":[{"maxSegmentsCount":4}]})", "Flasks[0].segments: missing"},
        MalformedCase{"NullSegments", R"({"Flasks":[{"segments":null}]})", "Flasks[0].segments"},
        MalformedCase{"NegativeSize", R"({"Flasks":[{"segments":[{"colorId":1,"size":-1}]}]})", "size"},
        MalformedCase{"FractionSize", R"({"Flasks":[{"segments":[{"colorId":1,"size":1.5}]}]})", "integer"},
        MalformedCase{"StringColour", R"({"Flasks":[{"segments":[{"colorId":"1","size":1}]}]})", "colorId"},
        MalformedCase{"HugeCapacity", R"({"Flasks":[{"segments":[],"maxSegmentsCount":4294967296}]})", "out of range"},
        MalformedCase{"HugeNegative", R"({"Flasks":[{"segments":[],"maxSegmentsCount":-2147483649}]})", "out of range"},
        MalformedCase{"BeyondSixtyFourBits", R"({"UndoCount":123456789012345678901234567890,"Flasks":[]})",
                      "UndoCount"},
        MalformedCase{"Overflowing", R"({"UndoCount":1e400,"Flasks":[]})", ""},
        MalformedCase{"BoolAsNumber", R"({"IsExtraFlasksAdded":1,"Flasks":[]})", "IsExtraFlasksAdded"},
        MalformedCase{"UndoCountNull", R"({"UndoCount":null,"Flasks":[]})", "UndoCount"},
        MalformedCase{"HistoryNotArray", R"({"Flasks":[],"UndoHistory":[{}]})", "UndoHistory[0]"},
        MalformedCase{"HistoryFlaskWithoutSegments", R"({"Flasks":[],"UndoHistory":[[{"id":1}]]})",
                      "UndoHistory[0][0].segments"},
        MalformedCase{"RunsOverflowTheUnitCount",
                      R"({"Flasks":[{"segments":[{"colorId":1,"size":2147483647},{"colorId":2,"size":1}]}]})",
                      "Flasks[0].segments: the runs add up"},
        MalformedCase{"HistoryIdFraction", R"({"Flasks":[],"UndoHistory":[[{"id":0.5,"segments":[]}]]})", "id"}),
    [](const auto& info) { return std::string(info.param.name); });

// Descriptions start with an array, not an object, so "{}" is wrong here while "[]" is a valid
// empty level. This table checks just the type of the error, not its message.
TEST(LevelJsonTest, MalformedDescriptionsAreLevelFormatErrors) {
  const char* cases[] = {
      "",
      "{}",
      "[1]",
      R"([{"maxSegmentsCount":4}])",
      R"([{"segments":{}}])",
      R"([{"segments":[{"colorId":1,"size":-4}]}])",
      R"([{"segments":[[1,2]]}])",
      R"([{"segments":[],"maxSegmentsCount":"4"}])",
      R"([{"segments":[],"maxSegmentsCount":true}])",
      R"([{"segments":[{"colorId":99999999999,"size":1}]}])",
      R"([{"segments":[]},])",
      R"([{"segments":[{"colorId":1,"size":2147483647},{"colorId":1,"size":2147483647}],"maxSegmentsCount":4}])",
  };
  for (const char* text : cases) {
    EXPECT_THROW(LevelDescriptionFromJson(text), LevelFormatError) << text;
  }
}

// The quick check at start must never pass a line the full reader refuses, and should pass
// the level tool's own lines.
TEST(LevelJsonTest, CompactCheckPassesOnlyWhatTheFullReaderReads) {
  struct Case {
    const char* text;
    bool compact;
  };
  // Compact is narrower than valid. Sizes may have nine digits, so 999999999 passes while
  // 1000000000 is left to the full reader. Three runs of 999999999 add up to 2999999997, above the
  // int limit of 2147483647, so the check must also refuse a line whose numbers are fine one by
  // one. A form feed is not JSON white space, unlike the space and carriage return around the
  // accepted line.
  const Case cases[] = {
      {R"([{"segments":[{"colorId":9,"size":1},{"colorId":11,"size":3}],"maxSegmentsCount":4},)"
       R"({"segments":[],"maxSegmentsCount":4}])",
       true},
      {"[]", true},
      {" [{\"segments\":[],\"maxSegmentsCount\":0}]\r", true},
      {R"([{"segments":[{"colorId":0,"size":999999999}],"maxSegmentsCount":999999999}])", true},
      // Valid, but not in the tool's form: read in full.
      {R"([ {"segments":[],"maxSegmentsCount":4}])", false},
      {R"([{"maxSegmentsCount":4,"segments":[]}])", false},
      {R"([{"Segments":[],"maxSegmentsCount":4}])", false},
      {R"([{"segments":[{"colorId":-1,"size":1}],"maxSegmentsCount":4}])", false},
      {R"([{"segments":[{"colorId":1,"size":1000000000}],"maxSegmentsCount":4}])", false},
      // Not levels at all.
      {R"([{"segments":[{"colorId":1,"size":999999999},{"colorId":1,"size":999999999},)"
       R"({"colorId":1,"size":999999999}],"maxSegmentsCount":4}])",
       false},
      {R"([{"segments":[{"colorId":01,"size":1}],"maxSegmentsCount":4}])", false},
      {R"([{"segments":[],"maxSegmentsCount":4},])", false},
      {R"([{"segments":[],"maxSegmentsCount":4}] x)", false},
      {"[\f]", false},
      {"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsCompactLevelDescription(c.text), c.compact) << c.text;
    // The rule runs one way: a pass promises that the full reader succeeds, while a refusal
    // promises nothing.
    if (c.compact) {
      EXPECT_NO_THROW(LevelDescriptionFromJson(c.text)) << c.text;
    }
  }
  // Every one-character damage of a compact line: whatever the check passes, the reader reads.
  const std::string line = cases[0].text;
  // Characters that matter to the grammar: digits that make leading zeros or longer numbers,
  // signs, brackets, quotes, and white space both legal and illegal.
  const std::string replacements = "09-+.,:{}[]\" a\t\r\f";
  int passed = 0;
  // Each position yields one deletion, then one replacement and one insertion for each character
  // of the list. At the last position substr(at + 1) starts exactly at the end, which is allowed
  // and gives an empty string.
  for (std::size_t at = 0; at < line.size(); ++at) {
    std::vector<std::string> damaged{line.substr(0, at) + line.substr(at + 1)};
    for (char c : replacements) {
      damaged.push_back(line.substr(0, at) + c + line.substr(at + 1));
      damaged.push_back(line.substr(0, at) + c + line.substr(at));
    }
    for (const auto& text : damaged) {
      // Refused lines are skipped because they may be valid or not. Changing a size from 1 to 9,
      // for example, keeps the line compact, and it then has to be readable.
      if (!IsCompactLevelDescription(text)) continue;
      ++passed;
      EXPECT_NO_THROW(LevelDescriptionFromJson(text)) << text;
    }
  }
  EXPECT_GT(passed, 0);  // the sweep did reach lines the check passes (digits changed)
}

// 2147483646 + 1 is exactly the largest int, so this is the accepted side of the limit that
// RunsOverflowTheUnitCount crosses by one.
TEST(LevelJsonTest, RunsUpToTheLargestUnitCountAreRead) {
  const auto level = LevelDescriptionFromJson(
      R"([{"segments":[{"colorId":1,"size":2147483646},{"colorId":2,"size":1}],"maxSegmentsCount":2147483647}])");
  EXPECT_EQ(Dump(level[0].segments), "1x2147483646 2x1");
}

// The brackets balance, so depth is the only syntax problem. A reader that recursed once per
// bracket without a limit could exhaust the stack, which no catch block could handle.
TEST(LevelJsonTest, DeeplyNestedInputFailsCleanly) {
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  EXPECT_THROW(LevelDescriptionFromJson(deep), LevelFormatError);
  EXPECT_THROW(SaveDataFromJson("{\"Flasks\":" + deep + "}"), LevelFormatError);
}

TEST(LevelPresetTest, ReadsEveryMemberInAnyCase) {
  const auto preset = LevelPresetFromJson(
      R"({"ID":7,"FlaskData":[{"segments":[{"colorId":2,"size":1},{"colorId":5,"size":3}],"maxSegmentsCount":4},)"
      R"({"segments":[],"maxSegmentsCount":4}],"Seed":12345})");
  EXPECT_EQ(preset.id, 7);
  EXPECT_EQ(preset.seed, 12345);
  ASSERT_EQ(preset.flaskData.size(), 2u);
  EXPECT_EQ(Dump(preset.flaskData[0].segments), "2x1 5x3");
}

// Unlike a save, a preset may leave out its flask list. The seed defaults to -1, not 0, so a
// missing seed can be told from a stored 0. A flask that is present still needs its segments.
TEST(LevelPresetTest, DefaultsAndErrors) {
  const auto preset = LevelPresetFromJson("{}");
  EXPECT_EQ(preset.id, 0);
  EXPECT_EQ(preset.seed, -1);
  EXPECT_TRUE(preset.flaskData.empty());

  const char* bad[] = {"[]", R"({"seed":"1"})", R"({"flaskData":[{}]})", R"({"id":1.5})", "{"};
  for (const char* text : bad) EXPECT_THROW(LevelPresetFromJson(text), LevelFormatError) << text;
}

}  // namespace
}  // namespace Lumivar
