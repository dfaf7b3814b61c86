// The standard game's events reaching achievements, through the real levels controller.
#include "achievements/achievements_init.h"

#include <gtest/gtest.h>

#include <map>

#include "achievements/kitty_achievement_conditions.h"
#include "flow/config/config.h"
#include "flow/standart_levels_controller.h"
#include "tests/achievements/achievements_test_support.h"

namespace {
using namespace Lumivar;
using AchievementsTest::Key;
using AchievementsTest::Record;

// [k:1 over 9999:1] [k:1] [empty], capacity 4: pouring the first flask into the third is legal.
std::shared_ptr<ILevelProvider> Provider(int count) {
  std::string text;
  // One level per line of text. Each level has its own colour k above or beside the shared 9999,
  // so k = 0 gives a flask with colours 0 and 9999, a flask with 0 alone and an empty one.
  for (int k = 0; k < count; ++k) {
    text += R"([{"segments":[{"colorId":)" + std::to_string(k) +
            R"(,"size":1},{"colorId":9999,"size":1}],"maxSegmentsCount":4},{"segments":[{"colorId":)" +
            std::to_string(k) + R"(,"size":1}],"maxSegmentsCount":4},{"segments":[],"maxSegmentsCount":4}])" + "\n";
  }
  return std::make_shared<DefaultLevelProvider>(text);
}

// The caller supplies the store, so two controllers built on different stores keep their progress
// apart. The 40 levels outlast the longest run of wins here, which is 12.
std::unique_ptr<StandartLevelsController> Controller(Engine::IPreferences& prefs) {
  auto controller = std::make_unique<StandartLevelsController>(prefs, std::vector<LevelPreset>{});
  controller->Initialize(Provider(40));
  return controller;
}

// Leaves the flasks as they were, so it can be called repeatedly on one level, though each call
// spends an undo. A failed ASSERT leaves just this helper; the calling test carries on.
void MoveAndUndo(Level& level) {
  ASSERT_TRUE(level.TryMoveWater(level.Flasks()[0], level.Flasks()[2]));
  ASSERT_TRUE(level.TryUndoStep());
}

void AddExtraFlask(Level& level) {
  level.SetExtraFlasksAvailable();
  ASSERT_TRUE(level.TryAddExtraFlask());
}

// Every stored key of the achievements, to show that something changed nothing.
std::map<std::string, std::string> Records(const AchievementManager& manager, const Engine::IPreferences& prefs) {
  // Compares raw stored text instead of live objects, so a changed field shows up. A save that
  // rewrites identical text does not; the test that cares about that also compares SaveCount.
  std::map<std::string, std::string> records;
  for (const auto& a : manager.AllAchievements()) records[a->Name()] = prefs.GetString(Key(a->Name()));
  return records;
}

class AchievementsInitTest : public ::testing::Test {
 protected:
  // The order matters. The manager is initialized before the wiring that feeds it, the recording
  // listener attaches after the wiring's own, and the level is loaded last so that its loaded
  // event finds the wiring in place.
  void SetUp() override {
    Config::ResetToDefaults();
    standart = Controller(prefs);
    manager.Initialize(*standart);
    init.Initialize(*standart, manager);
    subscriptions +=
        manager.OnAchievementPassed.Attach([this](const AchievementPtr& a) { announced.push_back(a->Name()); });
    standart->LoadCurrentLevel();
  }

  Level& CurrentLevel() { return *standart->CurrentLevel(); }
  // Completes the level outright, with no pouring, so a win adds no undo, restart or extra flask
  // to the counts.
  void Win() {
    standart->CompleteCurrentLevel();
    standart->LoadNextLevel();
  }
  AchievementPtr Get(const std::string& name) {
    for (const auto& a : manager.AllAchievements())
      if (a->Name() == name) return a;
    ADD_FAILURE() << name;
    return nullptr;
  }
  // Genius advances on the first passes of other achievements, so its value tells how many of
  // those were counted.
  float Genius() { return manager.CompleteAllAchievement()->ProgressValue(); }
  std::vector<std::string> Queued() {
    std::vector<std::string> names;
    for (const auto& a : manager.PassedAchievements()) names.push_back(a->Name());
    return names;
  }

  // Declared first because the controller and the manager work on this store: members are
  // destroyed in reverse order, so it outlives both. By the same rule the subscriptions go before
  // the list their listener writes to.
  Engine::MemoryPreferences prefs;
  std::unique_ptr<StandartLevelsController> standart;
  AchievementManager manager{prefs};
  AchievementsInit init;
  std::vector<std::string> announced;
  Common::Subscriptions subscriptions;
};

TEST_F(AchievementsInitTest, TenthStandardLevelPassesRookie) {
  // Nine wins stop one short of Rookie's ten, which shows that the pass comes with the tenth and
  // not earlier.
  for (int i = 0; i < 9; ++i) Win();
  EXPECT_TRUE(announced.empty());
  EXPECT_FLOAT_EQ(Get("Rookie")->ProgressValue(), 9.0f);
  Win();
  EXPECT_EQ(announced, (std::vector<std::string>{"Rookie"}));
  EXPECT_EQ(Queued(), (std::vector<std::string>{"Rookie"}));
  EXPECT_FLOAT_EQ(Genius(), 1.0f);
  // Ten wins from level 1 leave level 11 in play.
  EXPECT_EQ(init.CurrentLevelId(), "11");
}

TEST_F(AchievementsInitTest, TenthExtraFlaskPassesTheBonusBottleAndTheTwentiethCountsNoFirstPass) {
  auto bonus = Get("Bonus_bottle_10_times");
  for (int i = 1; i <= 10; ++i) {
    AddExtraFlask(CurrentLevel());
    standart->LoadCurrentLevel();  // a fresh attempt can earn the flask again
  }
  EXPECT_EQ(bonus->PassedTimes(), 1);
  EXPECT_EQ(announced, (std::vector<std::string>{"Bonus_bottle_10_times"}));
  EXPECT_TRUE(Queued().empty()) << "a pop-up achievement is not queued for the view";
  EXPECT_FLOAT_EQ(Genius(), 1.0f);
  // The second ten make a second pass, which is announced again, while Genius stays at 1 because
  // the achievement had already passed once.
  for (int i = 11; i <= 20; ++i) {
    AddExtraFlask(CurrentLevel());
    standart->LoadCurrentLevel();
  }
  EXPECT_EQ(bonus->PassedTimes(), 2);
  EXPECT_EQ(announced.size(), 2u);
  EXPECT_FLOAT_EQ(Genius(), 1.0f) << "only the first pass counts";
}

TEST_F(AchievementsInitTest, UndoAndRestartCountOncePerEvent) {
  auto& level = CurrentLevel();
  EXPECT_FALSE(level.TryUndoStep()) << "nothing to undo";
  for (int i = 0; i < 3; ++i) MoveAndUndo(level);
  // This pour gives the level something to undo, so the refusal that follows comes from the spent
  // undos and not from an empty history.
  ASSERT_TRUE(level.TryMoveWater(level.Flasks()[0], level.Flasks()[2]));
  EXPECT_FALSE(level.TryUndoStep()) << "no undos left";
  // Five undo attempts were made and the two refused ones add nothing, which leaves 3.
  EXPECT_FLOAT_EQ(Get("Undo_50_times")->ProgressValue(), 3.0f);
  level.Reload();
  level.Reload();
  EXPECT_FLOAT_EQ(Get("Restart_25_times")->ProgressValue(), 2.0f);
  EXPECT_FLOAT_EQ(Get("Undo_50_times")->ProgressValue(), 3.0f);
  EXPECT_FLOAT_EQ(Get("Bonus_bottle_10_times")->ProgressValue(), 0.0f);
}

TEST_F(AchievementsInitTest, ListeningFollowsTheLoadedLevel) {
  // Takes a shared pointer of its own, so the old level stays alive and usable after the
  // controller has moved on.
  auto previous = standart->CurrentLevel();
  Win();
  ASSERT_NE(standart->CurrentLevel(), previous);
  EXPECT_EQ(init.CurrentLevel(), standart->CurrentLevel());
  // Taken after the win, so that the progress the win made is already part of the comparison.
  auto before = Records(manager, prefs);
  previous->Reload();
  AddExtraFlask(*previous);
  EXPECT_EQ(Records(manager, prefs), before) << "the previous level is no longer counted";
  CurrentLevel().Reload();
  EXPECT_FLOAT_EQ(Get("Restart_25_times")->ProgressValue(), 1.0f);
}

TEST_F(AchievementsInitTest, AnotherControllerAndItsLevelsChangeNoAchievement) {
  // The Kitty quest's levels run on a controller of their own that is not wired here.
  Engine::MemoryPreferences kittyPrefs;
  auto kitty = Controller(kittyPrefs);
  kitty->LoadCurrentLevel();
  auto before = Records(manager, prefs);
  int saves = prefs.SaveCount();

  // Twelve rounds exceed the ten that Rookie and the extra-flask achievement need, so events
  // leaking across would cause passes as well as changed records.
  for (int day = 0; day < 12; ++day) {
    auto& level = *kitty->CurrentLevel();
    MoveAndUndo(level);
    level.Reload();
    AddExtraFlask(level);
    kitty->CompleteCurrentLevel();
    kitty->LoadNextLevel();
  }
  Level loose(Provider(1)->GetLevelByIndex(0));  // nor does a level no controller loaded
  MoveAndUndo(loose);
  loose.Reload();

  EXPECT_EQ(Records(manager, prefs), before);
  // Catches a save that wrote back the same text, which comparing the records would miss.
  EXPECT_EQ(prefs.SaveCount(), saves);
  EXPECT_TRUE(announced.empty());
  EXPECT_TRUE(manager.PassedAchievements().empty());
}

TEST_F(AchievementsInitTest, ThirteenthFirstPassPassesGenius) {
  // Twelve first passes so far, then the Kitty streak's first.
  prefs.SetString(Key("Genius"), Record("Genius", false, 0, 0, {"achievement_passed", 12}));
  // A new manager is used because the fixture's one was initialized before the record was seeded.
  AchievementManager m(prefs);
  m.Initialize(*standart);
  init.Initialize(*standart, m);
  std::vector<std::string> passes;
  auto sub = m.OnAchievementPassed.Attach([&](const AchievementPtr& a) { passes.push_back(a->Name()); });
  auto streak =
      std::make_shared<Achievement>(prefs, "Kitty_7_days_passed", KittyAchievementConditions::KittyGameCompleted(7),
                                    KittyAchievementConditions::InactiveDays(2), AchievementDisplayType::View, true);
  m.AddRepassableAchievements({streak});
  // The seventh step passes the streak. The wiring hears that first and moves Genius from 12 to
  // 13, so Genius is announced while the streak's announcement is still going round.
  for (int day = 0; day < 7; ++day) m.Progress(KittyAchievementProgress::KittyGameCompleted(1));
  // Listeners attached after the wiring hear the nested pass first; the queue keeps pass order.
  EXPECT_EQ(passes, (std::vector<std::string>{"Genius", "Kitty_7_days_passed"}));
  ASSERT_EQ(m.PassedAchievements().size(), 2u);
  EXPECT_EQ(m.PassedAchievements()[0], streak);
  EXPECT_EQ(m.PassedAchievements()[1], m.CompleteAllAchievement());
  EXPECT_TRUE(m.CompleteAllAchievement()->IsPassed());
}

TEST_F(AchievementsInitTest, StreakCountsTowardGeniusEachTimeItsPassCountRestartsAtOne) {
  auto streak =
      std::make_shared<Achievement>(prefs, "Kitty_7_days_passed", KittyAchievementConditions::KittyGameCompleted(7),
                                    KittyAchievementConditions::InactiveDays(2), AchievementDisplayType::View, true);
  manager.AddRepassableAchievements({streak});
  manager.Progress(KittyAchievementProgress::KittyGameCompleted(7));
  EXPECT_FLOAT_EQ(Genius(), 1.0f);
  manager.Progress(KittyAchievementProgress::KittyGameCompleted(7));
  EXPECT_EQ(streak->PassedTimes(), 2);
  EXPECT_FLOAT_EQ(Genius(), 1.0f);
  // Resetting clears the pass count, so the next pass is a first one again and takes Genius from 1
  // to 2. The pass before it was the second and added nothing.
  streak->ResetProgress();  // the quest's reset after days without activity
  manager.Progress(KittyAchievementProgress::KittyGameCompleted(7));
  EXPECT_FLOAT_EQ(Genius(), 2.0f);
}

TEST_F(AchievementsInitTest, InitializingAgainRewiresWithoutCountingTwice) {
  // SetUp has already wired this pair. One restart and one win must each still count as 1;
  // leftover subscriptions would make them 2.
  init.Initialize(*standart, manager);
  EXPECT_EQ(init.CurrentLevel(), standart->CurrentLevel()) << "the level already in play is picked up";
  CurrentLevel().Reload();
  Win();
  EXPECT_FLOAT_EQ(Get("Restart_25_times")->ProgressValue(), 1.0f);
  EXPECT_FLOAT_EQ(Get("Rookie")->ProgressValue(), 1.0f);
}

}  // namespace
