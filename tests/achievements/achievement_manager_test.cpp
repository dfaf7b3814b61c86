/*
 * Exercises AchievementManager through the records it stores, the queue it fills and the events it
 * raises. Most tests build it with the fixture's Start, send it progress and compare the announced
 * names, the queued achievements and the counts. The fixture's preferences outlive each manager,
 * so calling Start twice plays two runs of the game over the same records. The level given to
 * Start is the one being played, not one completed: level 10 stands for nine completed levels.
 */
#include "achievements/achievement_manager.h"

#include <gtest/gtest.h>

#include "achievements/kitty_achievement_conditions.h"
#include "engine/core/sqlite_preferences.h"
#include "tests/achievements/achievements_test_support.h"
#include "tests/support/commit_recorder.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {
using namespace Lumivar;
using AchievementsTest::FakeLevelsController;
using AchievementsTest::Key;
using AchievementsTest::Record;

std::vector<std::string> Names(const std::vector<AchievementPtr>& list) {
  std::vector<std::string> names;
  for (const auto& a : list) names.push_back(a->Name());
  return names;
}

// Records a failure without leaving the test, since the ASSERT macros cannot be used in a function
// that returns a value.
AchievementPtr Find(const AchievementManager& manager, const std::string& name) {
  for (const auto& a : manager.AllAchievements())
    if (a->Name() == name) return a;
  ADD_FAILURE() << "no achievement " << name;
  return nullptr;
}

// Passes at seven completed games and is emptied at two inactive days. Each call makes a new
// object over the same stored key, so two results are different pointers with one name.
AchievementPtr KittyStreak(Engine::IPreferences& prefs) {
  return std::make_shared<Achievement>(prefs, "Kitty_7_days_passed", KittyAchievementConditions::KittyGameCompleted(7),
                                       KittyAchievementConditions::InactiveDays(2), AchievementDisplayType::View, true);
}

// Members are destroyed in reverse order: the subscriptions go first, while the manager and the
// list their handler writes to still exist, and the preferences and controller outlive the manager
// that uses them.
class AchievementManagerTest : public ::testing::Test {
 protected:
  // The handler is attached before Initialize, so an event raised by the migration would land in
  // the announced list; the tests for a silent migration depend on that. A second call replaces
  // the manager, and a reference from the first call must not be used after it.
  AchievementManager& Start(int globalLevelId = 1) {
    controller.globalLevelId = globalLevelId;
    manager = std::make_unique<AchievementManager>(prefs);
    subscriptions +=
        manager->OnAchievementPassed.Attach([this](const AchievementPtr& a) { announced.push_back(a->Name()); });
    manager->Initialize(controller);
    return *manager;
  }

  TestSupport::CommitRecorder prefs;
  FakeLevelsController controller;
  std::unique_ptr<AchievementManager> manager;
  std::vector<std::string> announced;
  Common::Subscriptions subscriptions;
};

// The threshold of "Genius" is 13, the number of the other rows, so adding or removing a built-in
// achievement means changing that number too. It also has to stay last in the list.
TEST_F(AchievementManagerTest, ListIsTheDefinedFourteenInOrder) {
  struct Row {
    const char* name;
    const char* condition;
    int threshold;
    AchievementDisplayType display;
    bool rePassable;
  };
  const auto V = AchievementDisplayType::View, P = AchievementDisplayType::PopUp;
  const Row rows[] = {
      {"Rookie", "level_completed", 10, V, false},
      {"Explorer", "level_completed", 25, V, false},
      {"Wizard", "level_completed", 50, V, false},
      {"Diamond mind", "level_completed", 100, V, false},
      {"Strategist", "level_completed", 200, V, false},
      {"Sage", "level_completed", 300, V, false},
      {"Master", "level_completed", 500, V, false},
      {"Triumphant", "level_completed", 1000, V, false},
      {"Superstar", "level_completed", 2000, V, false},
      {"Lord", "level_completed", 3000, V, false},
      {"Bonus_bottle_10_times", "extra_bottle", 10, P, true},
      {"Restart_25_times", "level_reload", 25, P, true},
      {"Undo_50_times", "undo", 50, P, true},
      {"Genius", "achievement_passed", 13, V, false},
  };
  auto& m = Start();
  // An ASSERT, because the loop below indexes both lists with the same range.
  ASSERT_EQ(m.AllAchievements().size(), std::size(rows));
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const auto& a = *m.AllAchievements()[i];
    EXPECT_EQ(a.Name(), rows[i].name);
    EXPECT_EQ(a.ConditionToPass().conditionName, rows[i].condition) << a.Name();
    EXPECT_EQ(a.ConditionToPass().ConditionValue(), rows[i].threshold) << a.Name();
    EXPECT_EQ(a.DisplayType(), rows[i].display) << a.Name();
    EXPECT_EQ(a.IsRePassable(), rows[i].rePassable) << a.Name();
    EXPECT_FALSE(a.ConditionToReset()) << a.Name();
  }
  EXPECT_EQ(m.CompleteAllAchievement(), m.AllAchievements().back());
}

// Builds its own manager because Start would already have raised OnInitialized before the test
// could attach to it.
TEST_F(AchievementManagerTest, FreshInstallPassesNothingAndWritesNothing) {
  bool initialized = false;
  AchievementManager m(prefs);
  auto sub = m.OnInitialized.Attach([&] { initialized = true; });
  EXPECT_FALSE(m.IsInitialized());
  m.Initialize(controller);
  EXPECT_TRUE(initialized);
  EXPECT_TRUE(m.IsInitialized());
  EXPECT_TRUE(m.PassedAchievements().empty());
  EXPECT_TRUE(m.MigratedAchievements().empty());
  for (const auto& a : m.AllAchievements()) EXPECT_FALSE(prefs.HasKey(Key(a->Name()))) << a->Name();
  EXPECT_EQ(prefs.SaveCount(), 0);
}

// Level 151 means 150 completed levels. That reaches the thresholds 10, 25, 50 and 100 but not
// 200, so four achievements pass, "Genius" counts 4, and the higher level achievements carry 150
// as a partial count.
TEST_F(AchievementManagerTest, PlayerAtLevel151GetsTheLevelAchievementsSilently) {
  auto& m = Start(151);
  EXPECT_EQ(Names(m.MigratedAchievements()),
            (std::vector<std::string>{"Rookie", "Explorer", "Wizard", "Diamond mind"}));
  EXPECT_EQ(Names(m.PassedAchievements()), (std::vector<std::string>{"Diamond mind"})) << "only the last is shown";
  EXPECT_TRUE(announced.empty()) << "the migration raises no event";
  EXPECT_FLOAT_EQ(m.CompleteAllAchievement()->ProgressValue(), 4.0f);
  EXPECT_FLOAT_EQ(Find(m, "Strategist")->ProgressValue(), 150.0f);
  EXPECT_FALSE(Find(m, "Strategist")->IsPassed());
  EXPECT_FLOAT_EQ(Find(m, "Lord")->ProgressValue(), 150.0f);
  // "Strategist" and "Genius" have not passed, yet their records are written too; an existing
  // record is what keeps the next start from migrating them again.
  for (const char* name : {"Rookie", "Diamond mind", "Strategist", "Genius"}) EXPECT_TRUE(prefs.HasKey(Key(name)));
  EXPECT_FALSE(prefs.HasKey(Key("Undo_50_times"))) << "re-passable ones are left out";

  // The next start finds records and migrates nothing again.
  announced.clear();
  // The level is the same as before, so only the stored records can make this start differ from
  // the first.
  auto& again = Start(151);
  EXPECT_TRUE(again.MigratedAchievements().empty());
  EXPECT_TRUE(again.PassedAchievements().empty());
  EXPECT_FLOAT_EQ(again.CompleteAllAchievement()->ProgressValue(), 4.0f);
  EXPECT_FLOAT_EQ(Find(again, "Strategist")->ProgressValue(), 150.0f);
}

// Two kinds of stored record meet the migration: one with a full count and no pass, which gets its
// pass, and one with a partial count, which is left alone.
TEST_F(AchievementManagerTest, MigrationCountsAStoredFullCountThatWasNeverPassed) {
  // Stored by an older version: the count reached the threshold without a pass being counted.
  prefs.SetString(Key("Explorer"), Record("Explorer", false, 0, 0, {"level_completed", 25}));
  prefs.SetString(Key("Rookie"), Record("Rookie", false, 0, 0, {"level_completed", 3}));
  // Level 500 means 499 completed levels. "Sage" at 300 passes, and "Master" at 500 is one level
  // short.
  auto& m = Start(500);
  EXPECT_EQ(Names(m.MigratedAchievements()),
            (std::vector<std::string>{"Explorer", "Wizard", "Diamond mind", "Strategist", "Sage"}));
  EXPECT_EQ(Find(m, "Explorer")->PassedTimes(), 1);
  // The count stays at 3 although 499 completed levels would have been enough for a pass.
  EXPECT_FLOAT_EQ(Find(m, "Rookie")->ProgressValue(), 3.0f) << "a stored record is not migrated";
  EXPECT_EQ(Names(m.PassedAchievements()), (std::vector<std::string>{"Sage"}));
  // Counts the five migrated passes, including that of "Explorer", whose record already existed.
  EXPECT_FLOAT_EQ(m.CompleteAllAchievement()->ProgressValue(), 5.0f);
}

// Level 30 means 29 completed levels, enough for 10 and 25. The two passes that follow must not
// reach "Genius", whose count is full and whose single pass is already stored.
TEST_F(AchievementManagerTest, MigrationDoesNotPassAPassedGeniusAgain) {
  prefs.SetString(Key("Genius"), Record("Genius", false, 1, 0, {"achievement_passed", 13}));
  auto& m = Start(30);
  EXPECT_EQ(Names(m.MigratedAchievements()), (std::vector<std::string>{"Rookie", "Explorer"}));
  EXPECT_EQ(m.CompleteAllAchievement()->PassedTimes(), 1);
  EXPECT_FLOAT_EQ(m.CompleteAllAchievement()->ProgressValue(), 13.0f);
}

TEST_F(AchievementManagerTest, PassesAreQueuedForTheViewOnlyAndAnnouncedAlways) {
  auto& m = Start(10);  // nine levels done
  m.Progress(AchievementProgress::LevelCompleted(1));
  EXPECT_EQ(announced, (std::vector<std::string>{"Rookie"}));
  EXPECT_EQ(Names(m.PassedAchievements()), (std::vector<std::string>{"Rookie"}));

  // One event may carry the whole amount: 10 reaches the threshold of 10 at once.
  m.Progress(AchievementProgress::ExtraBottle(10));
  EXPECT_EQ(announced, (std::vector<std::string>{"Rookie", "Bonus_bottle_10_times"}));
  EXPECT_EQ(Names(m.PassedAchievements()), (std::vector<std::string>{"Rookie"})) << "pop-ups are not queued";

  // A passed once-only achievement gets no more progress.
  m.Progress(AchievementProgress::LevelCompleted(1));
  EXPECT_EQ(Find(m, "Rookie")->PassedTimes(), 1);
  EXPECT_FLOAT_EQ(Find(m, "Rookie")->ProgressValue(), 10.0f);
  // "Explorer" received the same two events, 9 + 1 + 1 = 11, so it is the pass of "Rookie" that
  // holds its count at 10.
  EXPECT_FLOAT_EQ(Find(m, "Explorer")->ProgressValue(), 11.0f);
}

// One win changes several records (every level-count achievement, a pass, the passes it sets
// off); a kill must find all of them or none, so they are one commit.
TEST_F(AchievementManagerTest, TheRecordsOfOneEventAreOneCommit) {
  auto& m = Start(10);
  // The nested call changes the record of "Genius" while the outer Progress is still running, so
  // the commit has to span both calls.
  auto sub = m.OnAchievementPassed.Attach([&m](const AchievementPtr&) {
    m.Progress(AchievementProgress::AchievementPassed(1));  // as the game's wiring does
  });
  // Start has already stored migrated records; the commits counted below are to be those of the
  // win alone.
  prefs.Forget();
  m.Progress(AchievementProgress::LevelCompleted(1));
  ASSERT_EQ(prefs.Commits().size(), 1u);
  const auto& after = prefs.Commits().back();
  using R = TestSupport::CommitRecorder;
  // "Rookie" goes from 9 to 10 and passes, "Explorer" goes from 9 to 10 without passing, and
  // "Genius" gets 1 from the nested call. All three are read from the same commit.
  EXPECT_NE(R::String(after, Key("Rookie")).find(R"("passedTimes":1)"), std::string::npos);
  EXPECT_NE(R::String(after, Key("Explorer")).find(R"("value":10)"), std::string::npos);
  EXPECT_NE(R::String(after, Key("Genius")).find(R"("value":1)"), std::string::npos);
}

// Handlers may call back into the manager. The nested progress must be complete, its own
// announcement included, before the handler of the outer pass returns.
TEST_F(AchievementManagerTest, NestedProgressFromAPassRunsBeforeTheOuterCallGoesOn) {
  auto& m = Start();
  std::vector<std::string> order;
  auto nested = m.OnAchievementPassed.Attach([&](const AchievementPtr& a) {
    order.push_back("passed " + a->Name());
    if (a->Name() == "Rookie") {
      m.Progress(AchievementProgress::AchievementPassed(13));  // passes "Genius" inside the outer call
      // An append can move the elements of a vector, so the manager's walk must not rely on
      // iterators or references into the list across an announcement.
      m.AddRepassableAchievements({KittyStreak(prefs)});       // the list grows while it is walked
      order.push_back("nested done");
    }
  });
  m.Progress(AchievementProgress::LevelCompleted(10));
  EXPECT_EQ(order, (std::vector<std::string>{"passed Rookie", "passed Genius", "nested done"}));
  // "Rookie" stands first although "Genius" passed inside its announcement, so an achievement has
  // to be queued before its event is raised.
  EXPECT_EQ(Names(m.PassedAchievements()), (std::vector<std::string>{"Rookie", "Genius"}));
  EXPECT_EQ(m.AllAchievements().size(), 15u);
  EXPECT_FLOAT_EQ(Find(m, "Explorer")->ProgressValue(), 10.0f) << "the outer call went on after the nested one";
}

TEST_F(AchievementManagerTest, ProgressWithOutNotifyCountsButNeitherQueuesNorAnnounces) {
  auto& m = Start();
  m.ProgressWithOutNotify(AchievementProgress::LevelCompleted(10));
  EXPECT_TRUE(announced.empty());
  EXPECT_TRUE(m.PassedAchievements().empty());
  EXPECT_EQ(Find(m, "Rookie")->PassedTimes(), 1);
  // Would be a second full count for "Rookie", but a passed once-only achievement is skipped here
  // just as in Progress.
  m.ProgressWithOutNotify(AchievementProgress::LevelCompleted(10));
  EXPECT_EQ(Find(m, "Rookie")->PassedTimes(), 1) << "the same filter applies";
}

// A re-passable achievement can be queued more than once, as each count of seven passes it and
// starts it again.
TEST_F(AchievementManagerTest, RemoveFromPassedTakesOneQueuedOccurrence) {
  auto& m = Start();
  auto streak = KittyStreak(prefs);
  m.AddRepassableAchievements({streak});
  m.Progress(KittyAchievementProgress::KittyGameCompleted(7));
  m.Progress(AchievementProgress::LevelCompleted(10));
  m.Progress(KittyAchievementProgress::KittyGameCompleted(7));
  ASSERT_EQ(Names(m.PassedAchievements()),
            (std::vector<std::string>{"Kitty_7_days_passed", "Rookie", "Kitty_7_days_passed"}));
  m.RemoveFromPassed(streak);
  // "Rookie" is now in front, which shows that the earlier of the two entries was taken.
  EXPECT_EQ(Names(m.PassedAchievements()), (std::vector<std::string>{"Rookie", "Kitty_7_days_passed"}));
  m.RemoveFromPassed(Find(m, "Explorer"));  // not queued: nothing happens
  EXPECT_EQ(m.PassedAchievements().size(), 2u);
}

TEST_F(AchievementManagerTest, AppendedAchievementsAreAnnouncedAndDuplicatesRefused) {
  TestSupport::LogCapture log;
  auto& m = Start();
  int changed = 0;
  auto sub = m.OnAchievementsCountChanged.Attach([&] { ++changed; });
  m.AddRepassableAchievements({KittyStreak(prefs)});
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(m.AllAchievements().back()->Name(), "Kitty_7_days_passed");
  // The second streak is another object, so the refusal goes by name and not by pointer. The null
  // entry in the same call is not added either, and the list stays at 14 + 1.
  m.AddRepassableAchievements({KittyStreak(prefs), nullptr});
  EXPECT_EQ(m.AllAchievements().size(), 15u);
  EXPECT_TRUE(log.Contains("\"Kitty_7_days_passed\" is already listed"));
}

// The setup mixes migrated passes, a pass of a re-passable achievement and a streak at 3 of 7, so
// the reset is tried on full, emptied and partial counts.
TEST_F(AchievementManagerTest, ResetAllEmptiesEveryAchievementAndTheQueues) {
  auto& m = Start(151);
  m.AddRepassableAchievements({KittyStreak(prefs)});
  m.Progress(AchievementProgress::Undo(50));
  m.Progress(KittyAchievementProgress::KittyGameCompleted(3));
  m.ResetAll();
  for (const auto& a : m.AllAchievements()) {
    EXPECT_EQ(a->PassedTimes(), 0) << a->Name();
    EXPECT_FLOAT_EQ(a->ProgressValue(), 0.0f) << a->Name();
    // The empty state must be written out. If the reset removed the records instead, the next
    // start at level 151 would migrate the same passes again.
    EXPECT_TRUE(a->HasSavedProgress()) << "the reset is stored: " << a->Name();
  }
  EXPECT_TRUE(m.PassedAchievements().empty());
  EXPECT_TRUE(m.MigratedAchievements().empty());
  // A reset is not undone by the migration at the next start: the records now exist.
  auto& again = Start(151);
  EXPECT_TRUE(again.MigratedAchievements().empty());
  EXPECT_FALSE(Find(again, "Rookie")->IsPassed());
}

// The list must still have 14 entries, so a refused call may not append the definitions a second
// time.
TEST_F(AchievementManagerTest, SecondInitializeIsRefused) {
  TestSupport::LogCapture log;
  auto& m = Start();
  m.Initialize(controller);
  EXPECT_EQ(m.AllAchievements().size(), 14u);
  EXPECT_TRUE(log.Contains("Initialize called again"));
}

// Uses a real database file and two managers in turn. The inner block ends the first manager and
// its store before the file is opened again.
TEST(AchievementManagerStore, ProgressSurvivesReopeningTheStore) {
  TestSupport::TempDir dir;
  auto file = dir / "prefs.sqlite";
  FakeLevelsController controller(1);
  {
    Engine::SqlitePreferences store(file);
    AchievementManager m(store);
    m.Initialize(controller);
    m.AddRepassableAchievements({KittyStreak(store)});
    // Ten of the twelve steps pass "Rookie", which then stays at 10, while "Explorer" goes on to
    // 12.
    for (int i = 0; i < 12; ++i) m.Progress(AchievementProgress::LevelCompleted(1));
    // The 25th reload passes and empties the count, and the remaining two start it again at 2.
    for (int i = 0; i < 27; ++i) m.Progress(AchievementProgress::LevelReload(1));
    m.Progress(KittyAchievementProgress::KittyGameCompleted(4));
    // Checked while the store is still open, so the results below cannot depend on a flush when it
    // closes.
    EXPECT_FALSE(store.HasPendingWrites()) << "every write is flushed at once";
  }  // no explicit save: the process ends
  Engine::SqlitePreferences store(file);
  AchievementManager m(store);
  m.Initialize(controller);
  // The achievement reads its record when it is constructed, so the 4 of 7 comes back with a new
  // object under the same name.
  auto streak = KittyStreak(store);
  m.AddRepassableAchievements({streak});
  EXPECT_EQ(Find(m, "Rookie")->PassedTimes(), 1);
  EXPECT_FLOAT_EQ(Find(m, "Rookie")->ProgressValue(), 10.0f);
  EXPECT_FLOAT_EQ(Find(m, "Explorer")->ProgressValue(), 12.0f);
  EXPECT_EQ(Find(m, "Restart_25_times")->PassedTimes(), 1);
  EXPECT_FLOAT_EQ(Find(m, "Restart_25_times")->ProgressValue(), 2.0f);
  EXPECT_FLOAT_EQ(streak->ProgressValue(), 4.0f);
  EXPECT_TRUE(m.MigratedAchievements().empty());
}

}  // namespace
