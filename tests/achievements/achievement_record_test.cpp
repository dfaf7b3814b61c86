// The stored record of an achievement: its exact text, the loading rule and damaged records.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "achievements/achievement.h"
#include "achievements/kitty_achievement_conditions.h"
#include "engine/core/preferences.h"
#include "tests/achievements/achievements_test_support.h"
#include "tests/support/log_capture.h"

namespace {
using namespace Lumivar;
using AchievementsTest::Key;
using AchievementsTest::Record;

// Compares the whole text, so the order of the members matters as well as their values. The
// threshold 10 appears nowhere, and an achievement without a reset condition still writes one,
// with an empty name and a zero count.
TEST(AchievementRecord, TextHasItsMembersInOrderAndNoThreshold) {
  Engine::MemoryPreferences prefs;
  Achievement plain(prefs, "Rookie", AchievementCondition::LevelCompleted(10), std::nullopt,
                    AchievementDisplayType::View, false);
  plain.Progress(AchievementProgress::LevelCompleted(3));
  EXPECT_EQ(
      prefs.GetString(Key("Rookie")),
      R"({"name":"Rookie","isRePassable":false,"passedTimes":0,"displayType":0,)"
      R"("conditionToPass":{"progress":{"conditionName":"level_completed","value":3},"conditionName":"level_completed"},)"
      R"("conditionToReset":{"progress":{"conditionName":"","value":0},"conditionName":""}})");

  Achievement streak(prefs, "Kitty_7_days_passed", KittyAchievementConditions::KittyGameCompleted(7),
                     KittyAchievementConditions::InactiveDays(2), AchievementDisplayType::View, true);
  streak.SetPassedTimes(2);
  // One inactive day is below the reset threshold of two, so it is only counted. The completed
  // games that follow leave it at 1, and the record holds both counts side by side.
  streak.Progress(KittyAchievementProgress::InactiveDays(1));
  streak.Progress(KittyAchievementProgress::KittyGameCompleted(4));
  EXPECT_EQ(
      prefs.GetString(Key("Kitty_7_days_passed")),
      R"({"name":"Kitty_7_days_passed","isRePassable":true,"passedTimes":2,"displayType":0,)"
      R"("conditionToPass":{"progress":{"conditionName":"kitty_game_completed","value":4},"conditionName":"kitty_game_completed"},)"
      R"("conditionToReset":{"progress":{"conditionName":"inactive_days","value":1},"conditionName":"inactive_days"}})");
}

// The record contradicts the constructor on purpose: re-passable against once-only, PopUp against
// View. The stored value wins for each of them, while the threshold stays the 25 given in code.
TEST(AchievementRecord, StoredMembersWinAndThresholdsComeFromCode) {
  Engine::MemoryPreferences prefs;
  prefs.SetString(Key("Explorer"), Record("Explorer", true, 4, 1, {"level_completed", 20}));
  Achievement a(prefs, "Explorer", AchievementCondition::LevelCompleted(25), std::nullopt, AchievementDisplayType::View,
                false);
  EXPECT_TRUE(a.IsRePassable());
  EXPECT_EQ(a.DisplayType(), AchievementDisplayType::PopUp);
  EXPECT_EQ(a.PassedTimes(), 4);
  EXPECT_FLOAT_EQ(a.ProgressValue(), 20.0f);
  EXPECT_FLOAT_EQ(a.ConditionValue(), 25.0f) << "the threshold is never stored";
  EXPECT_FALSE(a.IsPassed()) << "re-passable by its record: passes do not make it shown as passed";

  // Behaves as re-passable: the pass empties the count instead of keeping it.
  EXPECT_TRUE(a.Progress(AchievementProgress::LevelCompleted(5)));
  // 20 + 5 reaches 25, so the stored four passes become five.
  EXPECT_EQ(a.PassedTimes(), 5);
  EXPECT_FLOAT_EQ(a.ProgressValue(), 0.0f);
}

// The inner block ends the first object, so the second one can know the count of 6 only from the
// stored record.
TEST(AchievementRecord, RecordWithoutResetConditionNeverResets) {
  Engine::MemoryPreferences prefs;
  {
    Achievement a(prefs, "Undo_50_times", AchievementCondition::Undo(50), std::nullopt, AchievementDisplayType::PopUp,
                  true);
    a.Progress(AchievementProgress::Undo(6));
  }
  Achievement a(prefs, "Undo_50_times", AchievementCondition::Undo(50), std::nullopt, AchievementDisplayType::PopUp,
                true);
  // The stored reset condition has no name, so events without a name must not be matched with it
  // and empty the count. The other two kinds belong to conditions this achievement does not have.
  for (const auto& kind : {AchievementProgress("", 0), AchievementProgress("", 5), AchievementProgress::LevelReload(9),
                           KittyAchievementProgress::InactiveDays(3)}) {
    EXPECT_FALSE(a.Progress(kind));
    EXPECT_FLOAT_EQ(a.ProgressValue(), 6.0f) << "after \"" << kind.conditionName << "\"";
  }
  // The empty reset condition of the record does not blank a reset condition defined in code.
  Achievement streak(prefs, "Undo_50_times", AchievementCondition::Undo(50),
                     KittyAchievementConditions::InactiveDays(2), AchievementDisplayType::PopUp, true);
  // An ASSERT, because the next line dereferences the optional.
  ASSERT_TRUE(streak.ConditionToReset());
  EXPECT_EQ(streak.ConditionToReset()->conditionName, "inactive_days");
  // Two inactive days reach the reset threshold. The count of 6 is emptied, and the call returns
  // false because a reset is not a pass.
  EXPECT_FALSE(streak.Progress(KittyAchievementProgress::InactiveDays(2)));
  EXPECT_FLOAT_EQ(streak.ProgressValue(), 0.0f);
}

// Replaces the first occurrence only. The check that it was found keeps a case from running on the
// intact record unnoticed when the format of the record changes.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// The definition in code: re-passable, PopUp, threshold 50, no reset. The intact record
// says: not re-passable, View, 2 passes, count 7.
const std::string INTACT = Record("Test", false, 2, 0, {"undo", 7});

// One damaged record and what must be read from it. The values in code and in the intact record
// differ for each member checked, so the expected values show which source was used: 0 passes with
// a count of 7 means that only passedTimes fell back.
struct DamagedCase {
  const char* label;
  std::string stored;
  // What is read back: a damaged member keeps the code's value.
  bool isRePassable;
  int passedTimes;
  AchievementDisplayType displayType;
  int count;
  // A part of the log message, which names the damaged member and what is wrong with it.
  const char* warning;
};

// GoogleTest finds this function by argument lookup and prints the label; without it a failing
// case would be shown as the raw bytes of the struct.
void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.label; }

class DamagedRecordTest : public ::testing::TestWithParam<DamagedCase> {};

// Each case goes through three stages: load the damaged record, check that loading left the stored
// text alone, then make progress and read the rewritten record.
TEST_P(DamagedRecordTest, DamagedMembersKeepTheCodeValuesAndTheRecordSurvivesUntilNewProgress) {
  const auto& c = GetParam();
  TestSupport::LogCapture log;
  Engine::MemoryPreferences prefs;
  prefs.SetString(Key("Test"), c.stored);
  // Taken after the damaged text is stored, so that the setup's own write is not counted.
  int savesBefore = prefs.SaveCount();

  auto a = std::make_unique<Achievement>(prefs, "Test", AchievementCondition::Undo(50), std::nullopt,
                                         AchievementDisplayType::PopUp, true);
  EXPECT_EQ(a->Name(), "Test");
  EXPECT_EQ(a->IsRePassable(), c.isRePassable);
  EXPECT_EQ(a->PassedTimes(), c.passedTimes);
  EXPECT_EQ(a->DisplayType(), c.displayType);
  EXPECT_FLOAT_EQ(a->ProgressValue(), static_cast<float>(c.count));
  // The name of the condition comes from code in all cases, even where the record holds a number
  // in its place or no pass condition.
  EXPECT_EQ(a->ConditionToPass().conditionName, "undo");
  // A reset condition that appears only in the record is not taken over.
  EXPECT_FALSE(a->ConditionToReset());
  EXPECT_TRUE(log.Contains(c.warning)) << "expected a warning naming: " << c.warning;
  EXPECT_TRUE(log.Contains("Test")) << "the warning names the achievement";

  // A damaged record is kept as it was until there is something new to store, so merely starting
  // the game does not destroy what is left of it.
  EXPECT_EQ(prefs.GetString(Key("Test")), c.stored) << "loading never overwrites";
  EXPECT_EQ(prefs.SaveCount(), savesBefore);

  // One step stays far below the threshold of 50, so no pass alters the numbers checked below: an
  // intact count goes from 7 to 8, a lost one from 0 to 1.
  a->Progress(AchievementProgress::Undo(1));
  auto rewritten = nlohmann::json::parse(prefs.GetString(Key("Test")));
  EXPECT_EQ(rewritten["passedTimes"], c.passedTimes);
  EXPECT_EQ(rewritten["conditionToPass"]["progress"]["value"], c.count + 1);
}

// Text that is not a JSON object loses all members, while damage to one member costs only that
// member. The binary case passes its length because the text contains a zero byte, at which a
// conversion from a plain literal would stop. In the condition name case the search text includes
// the closing brace, so it matches the outer name and not the one inside the progress.
INSTANTIATE_TEST_SUITE_P(
    Records, DamagedRecordTest,
    ::testing::Values(
        DamagedCase{"NotJson", "{\"name\":\"Test\",\"passedTimes\":", true, 0, AchievementDisplayType::PopUp, 0,
                    "not a JSON object"},
        DamagedCase{"Array", "[1,2,3]", true, 0, AchievementDisplayType::PopUp, 0, "not a JSON object"},
        DamagedCase{"Binary", std::string("\xff\xfe\x00garbage", 10), true, 0, AchievementDisplayType::PopUp, 0,
                    "not a JSON object"},
        DamagedCase{"PassedTimesText", Replace(INTACT, R"("passedTimes":2)", R"("passedTimes":"2")"), false, 0,
                    AchievementDisplayType::View, 7, "passedTimes: not an integer"},
        DamagedCase{"PassedTimesNegative", Replace(INTACT, R"("passedTimes":2)", R"("passedTimes":-4)"), false, 0,
                    AchievementDisplayType::View, 7, "passedTimes: -4 is outside"},
        DamagedCase{"DisplayTypeUnknown", Replace(INTACT, R"("displayType":0)", R"("displayType":7)"), false, 2,
                    AchievementDisplayType::PopUp, 7, "displayType: 7 is outside"},
        DamagedCase{"RePassableText", Replace(INTACT, R"("isRePassable":false)", R"("isRePassable":"no")"), true, 2,
                    AchievementDisplayType::View, 7, "isRePassable: not true or false"},
        DamagedCase{"CountFraction", Replace(INTACT, R"("value":7)", R"("value":7.5)"), false, 2,
                    AchievementDisplayType::View, 0, "conditionToPass.progress.value: not an integer"},
        DamagedCase{"CountTooLarge", Replace(INTACT, R"("value":7)", R"("value":10000000000)"), false, 2,
                    AchievementDisplayType::View, 0, "conditionToPass.progress.value: 10000000000 is outside"},
        DamagedCase{"ProgressNull", Replace(INTACT, R"({"conditionName":"undo","value":7})", "null"), false, 2,
                    AchievementDisplayType::View, 0, "conditionToPass.progress: not an object"},
        DamagedCase{
            "PassConditionMissing",
            Replace(INTACT,
                    R"("conditionToPass":{"progress":{"conditionName":"undo","value":7},"conditionName":"undo"},)", ""),
            false, 2, AchievementDisplayType::View, 0, "conditionToPass: missing"},
        DamagedCase{"ConditionNameNumber", Replace(INTACT, R"("conditionName":"undo"})", R"("conditionName":5})"),
                    false, 2, AchievementDisplayType::View, 7, "conditionToPass.conditionName: not a string"},
        DamagedCase{"ForeignName", Replace(INTACT, R"("name":"Test")", R"("name":"Rookie")"), false, 2,
                    AchievementDisplayType::View, 7, "\"Rookie\" is not this achievement's name"},
        DamagedCase{
            "UnexpectedResetCondition",
            Replace(INTACT, R"("conditionToReset":{"progress":{"conditionName":"","value":0},"conditionName":""})",
                    R"("conditionToReset":{"progress":{"conditionName":"undo","value":3},"conditionName":"undo"})"),
            false, 2, AchievementDisplayType::View, 7, "has no reset condition; ignored"}),
    [](const auto& info) { return std::string(info.param.label); });

// An empty text is treated as a first start and not as damage, so unlike the cases above it must
// not log a warning with the achievement's name.
TEST(AchievementRecord, EmptyStoredTextCountsAsNoRecord) {
  TestSupport::LogCapture log;
  Engine::MemoryPreferences prefs;
  prefs.SetString(Key("Test"), "");
  Achievement a(prefs, "Test", AchievementCondition::Undo(5), std::nullopt, AchievementDisplayType::View, false);
  EXPECT_FALSE(a.HasSavedProgress());
  EXPECT_FALSE(log.Contains("Test"));
}

}  // namespace
