/*
 * Checks how progress is counted, from bare values up to whole achievements kept in memory
 * preferences. The first tests need no storage: they normalize counts against thresholds, match
 * progress to conditions by name and limit the sum. The fixture then builds achievements with Make
 * and sends them Progress, which returns true on a pass; the tests compare that result with the
 * count, the number of passes and the saves made in the shared preferences.
 */
#include "achievements/achievement.h"

#include <gtest/gtest.h>

#include <cmath>

#include "achievements/achievement_condition_key.h"
#include "achievements/kitty_achievement_conditions.h"
#include "engine/core/preferences.h"
#include "tests/achievements/achievements_test_support.h"

namespace {
using namespace Lumivar;
using AchievementsTest::Key;

// Counts above the threshold are capped, 15 of 10 gives 1, but negative ones are not, -5 of 10
// gives -0.5. With a threshold of zero a division would fail, so 0 gives 0 and 3 gives 1.
TEST(AchievementNormalize, CountOverThresholdCappedAboveOnly) {
  struct Case {
    int count, threshold;
    float expected;
  } cases[] = {
      {0, 10, 0.0f}, {0, 0, 0.0f}, {5, 10, 0.5f}, {10, 10, 1.0f}, {15, 10, 1.0f}, {3, 0, 1.0f}, {-5, 10, -0.5f},
  };
  for (const auto& c : cases) {
    float value = NormalizeProgress(c.count, 0, c.threshold);
    EXPECT_FLOAT_EQ(value, c.expected) << c.count << "/" << c.threshold;
    EXPECT_TRUE(std::isfinite(NormalizeProgress(-c.count, 0, 0))) << "no infinity for an empty span";
  }
}

// The same number means two things: a condition takes it as its threshold and starts at 0, while a
// progress takes it as the amount to add. One progress of 4 therefore fills a condition of 4.
TEST(AchievementCondition, FactoriesNameConditionAndFreshProgressAlike) {
  struct Case {
    AchievementCondition condition;
    AchievementProgress progress;
    const char* name;
  } cases[] = {
      {AchievementCondition::LevelCompleted(4), AchievementProgress::LevelCompleted(4), "level_completed"},
      {AchievementCondition::LevelReload(4), AchievementProgress::LevelReload(4), "level_reload"},
      {AchievementCondition::Undo(4), AchievementProgress::Undo(4), "undo"},
      {AchievementCondition::ExtraBottle(4), AchievementProgress::ExtraBottle(4), "extra_bottle"},
      {AchievementCondition::AchievementPassed(4), AchievementProgress::AchievementPassed(4), "achievement_passed"},
      {KittyAchievementConditions::KittyGameCompleted(4), KittyAchievementProgress::KittyGameCompleted(4),
       "kitty_game_completed"},
      {KittyAchievementConditions::InactiveDays(4), KittyAchievementProgress::InactiveDays(4), "inactive_days"},
  };
  // Not a const reference, because AddProgress changes the condition.
  for (auto& c : cases) {
    EXPECT_EQ(c.condition.conditionName, c.name);
    EXPECT_EQ(c.condition.progress.conditionName, c.name);
    EXPECT_EQ(c.condition.Value(), 0);
    EXPECT_EQ(c.condition.ConditionValue(), 4);
    EXPECT_EQ(c.progress.conditionName, c.name);
    EXPECT_EQ(c.progress.value, 4);
    EXPECT_FLOAT_EQ(c.condition.AddProgress(c.progress), 1.0f);
    EXPECT_TRUE(c.condition.IsPassed());
  }
  EXPECT_STREQ(KittyAchievementConditionKey::KITTY_LEVEL_COMPLETED, "kitty_level_completed");
}

TEST(AchievementCondition, AddProgressReportsTheChangeOfTheNormalizedValue) {
  auto condition = AchievementCondition::Undo(4);
  // A progress of another kind is reported as -1, so a negative result alone does not mean that
  // the count went down by that amount.
  EXPECT_FLOAT_EQ(condition.AddProgress(AchievementProgress::LevelReload(3)), -1.0f);
  EXPECT_EQ(condition.Value(), 0) << "another kind changes nothing";
  EXPECT_FLOAT_EQ(condition.AddProgress(AchievementProgress::Undo(1)), 0.25f);
  EXPECT_FLOAT_EQ(condition.AddProgress(AchievementProgress::Undo(-1)), -0.25f);
  // The count goes from 0 to 9 with a threshold of 4, and the normalized value is capped, so the
  // change is 1 and not 2.25.
  EXPECT_FLOAT_EQ(condition.AddProgress(AchievementProgress::Undo(9)), 1.0f);
  EXPECT_EQ(condition.Value(), 9);
  // Once the condition is reached the result is 1 again although the count stays at 9, so here it
  // is not a difference.
  EXPECT_FLOAT_EQ(condition.AddProgress(AchievementProgress::Undo(5)), 1.0f);
  EXPECT_EQ(condition.Value(), 9) << "a reached condition counts no further";
}

// The sum would be 2147484000, which is 353 above the largest 32-bit int, so it stops at that
// limit.
TEST(AchievementProgress, CountSaturatesInsteadOfWrapping) {
  AchievementProgress count("undo", 2147483000);
  count.AddProgress(AchievementProgress::Undo(1000));
  EXPECT_EQ(count.value, 2147483647);
}

class AchievementTest : public ::testing::Test {
 protected:
  // The name decides the storage key, so two achievements made with the default name in one test
  // would share a record.
  std::unique_ptr<Achievement> Make(AchievementCondition pass, bool rePassable,
                                    std::optional<AchievementCondition> reset = std::nullopt,
                                    const char* name = "Test") {
    return std::make_unique<Achievement>(prefs, name, std::move(pass), std::move(reset), AchievementDisplayType::View,
                                         rePassable);
  }
  Engine::MemoryPreferences prefs;
};

// The name is used unchanged in each key, with its capital and its space.
TEST_F(AchievementTest, KeysDeriveFromTheName) {
  auto a = Make(AchievementCondition::Undo(1), false, std::nullopt, "Diamond mind");
  EXPECT_EQ(a->IconPassedKey(), "Diamond mind");
  EXPECT_EQ(a->IconNotPassedKey(), "Diamond mind_disabled");
  EXPECT_EQ(a->DisplayNameKey(), "Diamond mind_name_key");
  EXPECT_EQ(a->DescriptionKey(), "Diamond mind_description_key");
  EXPECT_EQ(a->StorageKey(), "achievement.data.Diamond mind");
  EXPECT_FALSE(a->HasSavedProgress());
  EXPECT_EQ(prefs.SaveCount(), 0) << "construction writes nothing";
}

// A single step adds one save, and the count of 10 is kept after the pass, so the achievement goes
// on showing as full.
TEST_F(AchievementTest, OnceOnlyAchievementPassesOnTheTenthAndKeepsItsCount) {
  auto a = Make(AchievementCondition::LevelCompleted(10), false);
  for (int i = 1; i <= 9; ++i) {
    EXPECT_FALSE(a->Progress(AchievementProgress::LevelCompleted(1)));
    EXPECT_EQ(prefs.SaveCount(), i) << "saved after every change";
  }
  EXPECT_FALSE(a->IsPassed());
  EXPECT_NE(a->SavedProgress().find(R"("value":9)"), std::string::npos) << a->SavedProgress();
  EXPECT_FLOAT_EQ(a->ProgressValueNormalized(), 0.9f);

  EXPECT_TRUE(a->Progress(AchievementProgress::LevelCompleted(1)));
  EXPECT_EQ(a->PassedTimes(), 1);
  EXPECT_FLOAT_EQ(a->ProgressValue(), 10.0f);
  EXPECT_FLOAT_EQ(a->ConditionValue(), 10.0f);
  EXPECT_TRUE(a->IsPassed());
}

// Unlike a once-only achievement it is not shown as passed afterwards; the pass remains only in
// the number of passes.
TEST_F(AchievementTest, RePassableAchievementStartsCountingAgainAfterAPass) {
  auto a = Make(AchievementCondition::LevelReload(25), true);
  for (int i = 1; i < 25; ++i) ASSERT_FALSE(a->Progress(AchievementProgress::LevelReload(1)));
  EXPECT_TRUE(a->Progress(AchievementProgress::LevelReload(1)));
  EXPECT_EQ(a->PassedTimes(), 1);
  EXPECT_FLOAT_EQ(a->ProgressValue(), 0.0f);
  EXPECT_FALSE(a->IsPassed());
  EXPECT_NE(a->SavedProgress().find(R"("passedTimes":1)"), std::string::npos);
}

TEST_F(AchievementTest, RePassableAchievementStopsAtTheLimitWithItsCountFull) {
  auto a = Make(AchievementCondition::ExtraBottle(10), true);
  // One below the limit, so the next pass is the last. From then on the achievement behaves like a
  // once-only one: the count stays full and IsPassed is true.
  a->SetPassedTimes(998);
  EXPECT_TRUE(a->Progress(AchievementProgress::ExtraBottle(10)));
  EXPECT_EQ(a->PassedTimes(), Achievement::PASSED_TIMES_LIMIT);
  EXPECT_FLOAT_EQ(a->ProgressValue(), 10.0f);
  EXPECT_TRUE(a->IsPassed());

  // Text and save count are remembered to show that further calls neither change the record nor
  // write the same record again.
  std::string record = a->SavedProgress();
  int saves = prefs.SaveCount();
  EXPECT_FALSE(a->Progress(AchievementProgress::ExtraBottle(1)));
  EXPECT_FALSE(a->UpdateProgress());
  EXPECT_EQ(a->PassedTimes(), 999);
  EXPECT_EQ(prefs.SaveCount(), saves);
  EXPECT_EQ(a->SavedProgress(), record);
}

TEST_F(AchievementTest, ReachedResetConditionEmptiesBothCountsButKeepsPasses) {
  auto a = Make(KittyAchievementConditions::KittyGameCompleted(7), true, KittyAchievementConditions::InactiveDays(2));
  a->SetPassedTimes(3);
  a->Progress(KittyAchievementProgress::KittyGameCompleted(5));
  ASSERT_FLOAT_EQ(a->ProgressValue(), 5.0f);

  int saves = prefs.SaveCount();
  // A progress of zero has the right kind but changes nothing, so it must not cause a write.
  EXPECT_FALSE(a->Progress(KittyAchievementProgress::InactiveDays(0)));
  EXPECT_EQ(prefs.SaveCount(), saves) << "nothing changed, nothing saved";
  EXPECT_FLOAT_EQ(a->ProgressValue(), 5.0f);

  // Two days reach the reset threshold. The five games and the two days are both emptied, and
  // since the day count starts at 0 again the next reset needs two more days.
  EXPECT_FALSE(a->Progress(KittyAchievementProgress::InactiveDays(2)));
  EXPECT_GT(prefs.SaveCount(), saves);
  EXPECT_FLOAT_EQ(a->ProgressValue(), 0.0f);
  EXPECT_EQ(a->ConditionToReset()->Value(), 0);
  EXPECT_EQ(a->PassedTimes(), 3);
  EXPECT_NE(a->SavedProgress().find(R"("conditionName":"inactive_days","value":0)"), std::string::npos);
}

TEST_F(AchievementTest, ResetProgressReturnsToNoPasses) {
  auto a = Make(AchievementCondition::LevelCompleted(2), false);
  // Overshooting the threshold, 3 of 2, still counts as one pass.
  ASSERT_TRUE(a->Progress(AchievementProgress::LevelCompleted(3)));
  a->ResetProgress();
  EXPECT_EQ(a->PassedTimes(), 0);
  EXPECT_FLOAT_EQ(a->ProgressValue(), 0.0f);
  EXPECT_FALSE(a->IsPassed());
  // A second object over the same key sees only what was stored, so the passes would come back
  // here if the reset had changed the first object alone.
  Achievement reloaded(prefs, "Test", AchievementCondition::LevelCompleted(2), std::nullopt,
                       AchievementDisplayType::View, false);
  EXPECT_EQ(reloaded.PassedTimes(), 0);
  EXPECT_FALSE(reloaded.IsPassed());
}

}  // namespace
