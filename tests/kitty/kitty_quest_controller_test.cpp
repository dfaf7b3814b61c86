/*
 * Runs KittyQuestController through its daily cycle with a manual clock, together with real level
 * and achievement components in one scene. Winning the tenth level makes the quest store the
 * finish date, count the day in the streak achievement and reset the level position. UpdateData
 * then compares the stored dates with the local today to reopen the day, drop a broken streak and
 * raise reminders. The clock, the preferences and the scene are shared by all components, so a
 * test arranges a situation by storing dates and moving the clock before it calls UpdateData.
 */
#include "kitty/kitty_quest_controller.h"

#include "achievements/kitty_achievement_conditions.h"

#include <gtest/gtest.h>

#include "tests/support/civil_time.h"

#include "achievements/kitty_achievement_conditions.h"
#include "engine/core/calendar.h"
#include "engine/core/time_zone.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "flow/config/config.h"
#include "flow/config/kitty_config.h"
#include "flow/standart_levels_controller.h"
#include "tests/support/commit_recorder.h"
#include "tests/support/log_capture.h"
#include "tests/support/seeded_random.h"

namespace {
using namespace Lumivar;
using namespace std::chrono;
using KittyDate::WallClock;

using TestSupport::At;

std::shared_ptr<ILevelProvider> Provider(int count) {
  std::string text;
  for (int k = 0; k < count; ++k) {
    // Both flasks hold two units of the same colour, and colours repeat after eight levels, so
    // here a colour does not identify a level.
    text += R"([{"segments":[{"colorId":)" + std::to_string(k % 8) +
            R"(,"size":2}],"maxSegmentsCount":4},{"segments":[{"colorId":)" + std::to_string(k % 8) +
            R"(,"size":2}],"maxSegmentsCount":4}])" + "\n";
  }
  return std::make_shared<DefaultLevelProvider>(text);
}

// Central European time: +1, +2 from 2026-03-29 01:00 UTC to 2026-10-25 01:00 UTC.
constexpr auto WINTER = hours(1);

class KittyQuestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Config::ResetToDefaults();
    // The zone has to be set before SetLocalNow, which converts local time with the clock's
    // offsets.
    clock.SetZone(WINTER, {{At(2026, 3, 29, 1), hours(2)}, {At(2026, 10, 25, 1), hours(1)}});
    SetLocalNow(At(2026, 12, 23, 10));
    levels.Initialize(Provider(200));
    manager.Initialize(standard);
    // The manager is initialised first, so the quest can add its streak achievement at once; the
    // reverse order has its own test below.
    quest.Initialize(levels, nullptr, manager);
    dataUpdated = quest.OnDataUpdated.Attach([this] {
      ++updates;
      // Keeps the quest's time at the moment of the event, so a test can measure how late after
      // midnight it came.
      lastUpdateAt = quest.Now();
    });
  }

  // In winter time, local 10:00 on 23 December becomes 09:00 UTC.
  void SetLocalNow(WallClock local) { clock.SetUtcNow(Engine::Calendar::LocalToUtc(local, clock)); }
  // Encodes the date with the zone the clock has now, so a test that changes the zone must do so
  // before storing.
  void StoreDate(const char* key, WallClock local) { prefs.SetString(key, KittyDate::Write(local, clock)); }
  // Marks the first start as done. Without it UpdateData treats the run as a first start and
  // writes no activity date.
  void Acknowledged() { prefs.SetInt(KittyConstants::INITIALIZED_KEY, 1); }

  // The tenth level of the day's set is won.
  void CompleteDay() {
    // Global ids count from one, so this jumps straight to the last level of the set and a single
    // completion ends the day.
    levels.LoadWithGlobalId(KittyConfig::LEVELS_COUNT_TO_WIN);
    levels.CompleteCurrentLevel();
  }

  // Frames with the wall clock moving along.
  void RunFor(double seconds, double step) {
    for (double t = 0; t < seconds; t += step) {
      // The clock moves before the frame runs, so components see the time of the new frame. The
      // cast cuts a step of 1/60 s to 16,666,666 ns, which over 59 seconds adds up to a lag of
      // only about 2 microseconds.
      clock.Advance(duration_cast<nanoseconds>(duration<double>(step)));
      frame.frameCount++;
      frame.time += step;
      frame.unscaledTime += step;
      frame.deltaTime = frame.unscaledDeltaTime = static_cast<float>(step);
      scene.RunFrame(frame);
    }
  }

  TestSupport::SeededRandom random;
  Engine::ManualWallClock clock;
  TestSupport::CommitRecorder prefs;  // also keeps what each commit made durable
  Engine::Scene scene;
  Engine::FrameTime frame;
  // These references are bound while the fixture is constructed, so prefs, clock and scene must
  // stay declared above them.
  StandartLevelsController& standard =
      scene.CreateNode("Standart").AddComponent<StandartLevelsController>(prefs, std::vector<LevelPreset>{});
  KittyLevelsController& levels = scene.CreateNode("KittyLevels").AddComponent<KittyLevelsController>(prefs);
  AchievementManager& manager = scene.CreateNode("Achievements").AddComponent<AchievementManager>(prefs);
  KittyQuestController& quest = scene.CreateNode("Kitty").AddComponent<KittyQuestController>(prefs, clock);
  Common::Subscription dataUpdated;
  int updates = 0;
  WallClock lastUpdateAt{};
};

TEST_F(KittyQuestTest, WithNoStoredDatesTheDayIsOpenAndNoReminderIsRaisedOnFirstStart) {
  quest.UpdateData();
  EXPECT_TRUE(quest.IsFirstStart);
  EXPECT_FALSE(quest.IsTodayCompleted());
  // Missing dates read as 1 January of year 1, which lies about 739,972 days before 23 December
  // 2026. The first start has to suppress the reminder that such a gap would otherwise raise.
  EXPECT_GT(quest.InactiveDays, 700000.0);
  EXPECT_GT(quest.FinishDayDifference(), 700000.0);
  EXPECT_FALSE(quest.IsThreeDaysInactive);
  EXPECT_EQ(quest.CompletedDaysInRow(), 0);
  EXPECT_FALSE(prefs.HasKey(KittyConstants::LAST_ACTIVITY_TIME_KEY));  // not written during first start
  EXPECT_EQ(updates, 1);
}

TEST_F(KittyQuestTest, TheStreakAchievementJoinsTheManagerWhenItIsReady) {
  ASSERT_EQ(manager.AllAchievements().back()->Name(), "Kitty_7_days_passed");
  // A manager initialised after the quest gets it from its OnInitialized.
  Engine::MemoryPreferences otherPrefs;
  auto& lateManager = scene.CreateNode("Late").AddComponent<AchievementManager>(otherPrefs);
  auto& otherQuest = scene.CreateNode("OtherKitty").AddComponent<KittyQuestController>(otherPrefs, clock);
  // The quest is initialised while this manager is not yet ready, so the achievement can join only
  // when the manager's own Initialize runs.
  otherQuest.Initialize(levels, nullptr, lateManager);
  lateManager.Initialize(standard);
  EXPECT_EQ(lateManager.AllAchievements().back(), otherQuest.KittyAchievement());
}

// A last activity yesterday still counts as unbroken and gives 0 inactive days, not 1. From two
// days on the real gap is reported and the streak is lost; the reminder starts at three.
TEST_F(KittyQuestTest, InactivityRules) {
  struct Case {
    int daysAgo;
    double inactiveDays;
    bool streakKept, reminder;
  } cases[] = {
      {0, 0.0, true, false}, {1, 0.0, true, false}, {2, 2.0, false, false},
      {3, 3.0, false, true}, {9, 9.0, false, true},
  };
  for (const auto& c : cases) {
    Acknowledged();
    // The rounds share one quest, so the stored record and the progress in memory are both cleared
    // before a streak of three is set up again.
    prefs.SetString(quest.KittyAchievement()->StorageKey(), "");
    quest.KittyAchievement()->ResetProgress();
    quest.KittyAchievement()->Progress(KittyAchievementProgress::KittyGameCompleted(3));
    levels.LoadWithGlobalId(4);  // yesterday's unfinished set stood at its fourth level
    StoreDate(KittyConstants::LAST_ACTIVITY_TIME_KEY, quest.Today() - hours(24) * c.daysAgo);
    quest.UpdateData();
    EXPECT_EQ(quest.InactiveDays, c.inactiveDays) << c.daysAgo;
    EXPECT_EQ(quest.CompletedDaysInRow(), c.streakKept ? 3 : 0) << c.daysAgo;
    EXPECT_EQ(quest.IsThreeDaysInactive, c.reminder) << c.daysAgo;
    // Id 4 is position 3. It survives only when the last activity was today; with an older date
    // the set starts again at 0.
    EXPECT_EQ(levels.CurrentLevelId(), c.daysAgo == 0 ? 3 : 0) << c.daysAgo;
    EXPECT_EQ(quest.LastActivityDateTime(), quest.Today()) << c.daysAgo;
  }
}

// Gaps must be counted in calendar days. From midnight on 28 March to midnight on 30 March only 47
// hours pass, which would be 1.96 days, and 25 to 26 October takes 25 hours, which would be more
// than one.
TEST_F(KittyQuestTest, DayGapsAreWholeAcrossDaylightSavingChanges) {
  Acknowledged();
  SetLocalNow(At(2026, 3, 30, 12));                                    // after the spring change
  StoreDate(KittyConstants::LAST_ACTIVITY_TIME_KEY, At(2026, 3, 28));  // before it
  quest.UpdateData();
  EXPECT_EQ(quest.InactiveDays, 2.0);
  SetLocalNow(At(2026, 10, 26, 0, 30));  // after the autumn change
  StoreDate(KittyConstants::LAST_ACTIVITY_TIME_KEY, At(2026, 10, 25));
  quest.UpdateData();
  EXPECT_EQ(quest.InactiveDays, 0.0);
}

TEST_F(KittyQuestTest, AStreakSurvivesTheNightsOfTheClockChangesInARealZone) {
  auto berlin = Engine::LoadTimeZone("Europe/Berlin");
  if (!berlin) GTEST_SKIP() << "no zone files on this machine (tzdata)";
  // Uses the system's own transitions in place of the two hand-written ones from the fixture.
  clock.SetZone(berlin->initialOffset, berlin->transitions);
  Acknowledged();
  StoreDate(KittyConstants::LAST_ACTIVITY_TIME_KEY, At(2026, 3, 27));
  // The days surround the spring change on 29 March and the autumn change on 25 October. Each
  // evening at 22:00 the day is refreshed and then completed, as in real play.
  for (auto [month, day] : {std::pair{3u, 28u}, {3u, 29u}, {3u, 30u}, {10u, 24u}, {10u, 25u}, {10u, 26u}}) {
    if (month == 10 && day == 24) {
      // Months later the streak starts again from a fresh completed day.
      quest.KittyAchievement()->ResetProgress();
      // Stands in for a day played on 23 October; otherwise the gap since March would be reported
      // as inactivity on the 24th.
      StoreDate(KittyConstants::LAST_ACTIVITY_TIME_KEY, At(2026, 10, 23));
    }
    SetLocalNow(At(2026, month, day, 22));
    quest.UpdateData();
    EXPECT_EQ(quest.InactiveDays, 0.0) << month << "/" << day;
    CompleteDay();
    EXPECT_TRUE(quest.IsTodayCompleted()) << month << "/" << day;
  }
  // Counts the three October days alone, since the progress was reset before them.
  EXPECT_EQ(quest.CompletedDaysInRow(), 3);
}

TEST_F(KittyQuestTest, ATravellerKeepsTheDayAndTheStreakWhenTheZoneChanges) {
  Acknowledged();
  SetLocalNow(At(2026, 12, 22, 9));
  quest.UpdateData();
  CompleteDay();
  SetLocalNow(At(2026, 12, 23, 9));
  quest.UpdateData();
  CompleteDay();  // two days in a row in Berlin's winter time
  ASSERT_EQ(quest.CompletedDaysInRow(), 2);

  // Flying west: the same evening is now 18:00 in New York, still 23 December there...
  auto utcNow = clock.UtcNow();
  // The finish date was stored as midnight of the 23rd at UTC+1, that is 23:00 UTC on the 22nd.
  // Read at UTC−5 it becomes 18:00 on the 22nd, one date earlier, and the day must still count as
  // completed.
  clock.SetZone(hours(-5));
  clock.SetUtcNow(utcNow + hours(8));  // 17:00 in Berlin is 11:00 in New York
  quest.UpdateData();
  EXPECT_TRUE(quest.IsTodayCompleted());
  EXPECT_EQ(quest.InactiveDays, 0.0);
  EXPECT_EQ(quest.CompletedDaysInRow(), 2);
  // ...and the next local day is open again with the streak intact.
  SetLocalNow(At(2026, 12, 24, 8));
  quest.UpdateData();
  EXPECT_FALSE(quest.IsTodayCompleted());
  EXPECT_EQ(quest.InactiveDays, 0.0);
  EXPECT_EQ(quest.CompletedDaysInRow(), 2);

  // Completes the 24th at UTC−5. That midnight is 05:00 UTC, so in London it still falls on the
  // 24th.
  CompleteDay();

  // Flying east to London overnight: the 25th there, the 24th counted as played.
  clock.SetZone(hours(0));
  SetLocalNow(At(2026, 12, 25, 10));
  quest.UpdateData();
  EXPECT_FALSE(quest.IsTodayCompleted());
  EXPECT_EQ(quest.InactiveDays, 0.0);
  EXPECT_EQ(quest.CompletedDaysInRow(), 3);
}

TEST_F(KittyQuestTest, CompletingTheDayCountsTheStreakAndResetsThePosition) {
  Acknowledged();
  int completedEvents = 0;
  auto sub = quest.OnTodayCompleted.Attach([&] { ++completedEvents; });
  CompleteDay();
  EXPECT_TRUE(quest.IsTodayCompleted());
  EXPECT_EQ(completedEvents, 1);
  EXPECT_EQ(quest.CompletedDaysInRow(), 1);
  EXPECT_EQ(levels.CurrentLevelId(), 0);
  EXPECT_EQ(levels.NextLevelId(), 1);
  EXPECT_EQ(levels.KittyLevelIdOffset(), 10);
  EXPECT_EQ(quest.FinishDayDifference(), 0.0);
  // From 10:00 to the next local midnight.
  EXPECT_EQ(quest.CooldownTime(), hours(14));
}

TEST_F(KittyQuestTest, TheDayCompletedAt2359OpensAgainWithinAFrameOfMidnight) {
  Acknowledged();
  SetLocalNow(At(2026, 12, 23, 23, 59));
  CompleteDay();
  ASSERT_TRUE(quest.IsTodayCompleted());
  updates = 0;
  // Fifty-nine seconds lead to 23:59:59, where nothing may happen yet; the next two seconds cross
  // midnight.
  RunFor(59.0, 1.0 / 60);
  EXPECT_EQ(updates, 0);
  RunFor(2.0, 1.0 / 60);
  EXPECT_FALSE(quest.IsTodayCompleted());
  ASSERT_EQ(updates, 1);
  EXPECT_GE(lastUpdateAt, At(2026, 12, 24));
  // One frame lasts 16.7 ms, so 20 ms allows the first frame after midnight but not the second.
  EXPECT_LT(lastUpdateAt - At(2026, 12, 24), milliseconds(20));
  RunFor(5.0, 1.0 / 60);
  EXPECT_EQ(updates, 1);  // the routine has ended
}

TEST_F(KittyQuestTest, ACompletedDayIsPolledEveryFiveMinutes) {
  Acknowledged();
  SetLocalNow(At(2026, 12, 23, 12));
  CompleteDay();
  updates = 0;
  // The poll is due 300 seconds after completion: none by 299 s, one by 301 s, and the second, due
  // at 600 s, by 601 s.
  RunFor(299.0, 1.0);
  EXPECT_EQ(updates, 0);
  RunFor(2.0, 1.0);
  EXPECT_EQ(updates, 1);
  RunFor(300.0, 1.0);
  EXPECT_EQ(updates, 2);
}

TEST_F(KittyQuestTest, FourToSixDaysInARowRaiseTheActiveReminderUntilTheSeventhPassesTheStreak) {
  Acknowledged();
  int passes = 0;
  auto sub = manager.OnAchievementPassed.Attach([&](const AchievementPtr& a) {
    if (a->Name() == "Kitty_7_days_passed") ++passes;
  });
  for (int day = 1; day <= 7; ++day) {
    SetLocalNow(At(2026, 12, 10 + day, 9));
    quest.UpdateData();
    // Before the day is played the streak stands at day − 1, so the reminder shows on days 5, 6
    // and 7. Winning day 7 passes the achievement and returns the streak to 0, which is why the
    // eighth morning is quiet.
    EXPECT_EQ(quest.IsFourDaysActive, day - 1 >= 4 && day - 1 <= 6) << day;
    quest.SetFourDaysActivePopUpShowed();
    EXPECT_FALSE(quest.IsFourDaysActive);
    CompleteDay();
  }
  EXPECT_EQ(passes, 1);
  EXPECT_EQ(quest.CompletedDaysInRow(), 0);
  EXPECT_EQ(quest.KittyAchievement()->PassedTimes(), 1);
  SetLocalNow(At(2026, 12, 18, 9));
  quest.UpdateData();
  EXPECT_FALSE(quest.IsFourDaysActive);
}

TEST_F(KittyQuestTest, EnablingWaitsForItsDependenciesAndRefreshes) {
  auto& fresh = scene.CreateNode("Fresh").AddComponent<KittyQuestController>(prefs, clock);
  std::vector<bool> enabled;
  auto sub = fresh.OnEnabledChanged.Attach([&](bool e) { enabled.push_back(e); });
  // Enabling before Initialize is remembered rather than refused. No event may come while the
  // dependencies are absent, and exactly one must follow once they arrive.
  fresh.SetEnabled(true);
  RunFor(0.1, 1.0 / 60);
  EXPECT_TRUE(enabled.empty());
  fresh.Initialize(levels, nullptr, manager);
  RunFor(0.1, 1.0 / 60);
  EXPECT_EQ(enabled, (std::vector<bool>{true}));
  EXPECT_TRUE(fresh.IsEnabled);
}

TEST_F(KittyQuestTest, ResumeRefreshesEvenBeforeTheQuestIsUnlockedButNotAtStart) {
  Acknowledged();
  // The activity date is two days old, so the refresh on resume shows as a move to today.
  StoreDate(KittyConstants::LAST_ACTIVITY_TIME_KEY, quest.Today() - hours(48));
  // A resume without a pause before it must not refresh.
  scene.BroadcastPause(false);  // the notification every start brings
  EXPECT_EQ(updates, 0);
  scene.BroadcastPause(true);
  EXPECT_EQ(updates, 0);
  scene.BroadcastPause(false);
  EXPECT_EQ(updates, 1);
  EXPECT_FALSE(quest.IsEnabled);
  EXPECT_EQ(quest.LastActivityDateTime(), quest.Today());
}

TEST_F(KittyQuestTest, FirstStartAcknowledgementStartsTheActivityRecord) {
  quest.UpdateData();
  ASSERT_TRUE(quest.IsFirstStart);
  quest.SetFirstStartPopUpShowed();
  EXPECT_FALSE(quest.IsFirstStart);
  EXPECT_TRUE(quest.IsInitialized());
  EXPECT_EQ(quest.LastActivityDateTime(), quest.Today());
  // The date is stored as signed 64-bit text in which the local kind sets the top bit, so a
  // negative number proves the kind.
  EXPECT_LT(std::stoll(prefs.GetString(KittyConstants::LAST_ACTIVITY_TIME_KEY)), 0);  // the local kind
}

TEST_F(KittyQuestTest, ADamagedStoredDateReadsAsNever) {
  Acknowledged();
  prefs.SetString(KittyConstants::LAST_FINISH_TIME_KEY, "yesterday");
  TestSupport::LogCapture log;
  EXPECT_FALSE(quest.IsTodayCompleted());
  EXPECT_TRUE(log.Contains("is not a date"));
  // The damaged finish date must not stop the update, which still records today's activity.
  quest.UpdateData();
  EXPECT_EQ(quest.LastActivityDateTime(), quest.Today());
}

// What a kill can leave on disk is a commit: the day's end (finish date, streak count, the
// set's positions) and a day update (streak reset, activity date) are each one.
TEST_F(KittyQuestTest, TheDayEndAndTheDayUpdateAreEachOneCommit) {
  Acknowledged();
  levels.LoadWithGlobalId(KittyConfig::LEVELS_COUNT_TO_WIN);
  // Drops the commits made so far, so the count covers the completion alone.
  prefs.Forget();
  levels.CompleteCurrentLevel();
  ASSERT_EQ(prefs.Commits().size(), 1u);
  const auto& dayEnd = prefs.Commits().back();
  const std::string record = TestSupport::CommitRecorder::String(dayEnd, "achievement.data.Kitty_7_days_passed");
  // The streak count has to sit in the same commit as the finish date; split in two, a kill
  // between them could leave a finished day that was never counted.
  EXPECT_NE(record.find(R"("value":1)"), std::string::npos) << record;
  EXPECT_EQ(TestSupport::CommitRecorder::String(dayEnd, KittyConstants::LAST_FINISH_TIME_KEY),
            KittyDate::Write(quest.Today(), clock));
  // The position key is absent because the reset has already removed it by the time of the commit.
  EXPECT_EQ(dayEnd.count(KittyConstants::CURRENT_LEVEL_ID_KEY), 0u);

  SetLocalNow(At(2026, 12, 26, 10));  // two days missed: the streak resets
  prefs.Forget();
  quest.UpdateData();
  ASSERT_EQ(prefs.Commits().size(), 1u);
  const auto& update = prefs.Commits().back();
  EXPECT_EQ(TestSupport::CommitRecorder::String(update, KittyConstants::LAST_ACTIVITY_TIME_KEY),
            KittyDate::Write(quest.Today(), clock));
  EXPECT_EQ(quest.CompletedDaysInRow(), 0);
  // A pass count of 0 shows that the streak was lost rather than passed.
  EXPECT_NE(
      TestSupport::CommitRecorder::String(update, "achievement.data.Kitty_7_days_passed").find(R"("passedTimes":0)"),
      std::string::npos);
}

}  // namespace
