/*
 * Plays KittyLevelsController through generated assets in which the top colour of the first flask
 * equals the level's index, so the colour alone shows which level was served. A win is a
 * completion followed by a load; the tenth completion of a set raises OnAllLevelsEnded, and the
 * subscriber made in the fixture answers by resetting the position. Controllers built by the
 * fixture share one preferences store, which is how a second controller picks up the state left by
 * the first. Once the sets of an asset are used up, the tests follow the switch to the random
 * phase.
 */
#include "kitty/kitty_levels_controller.h"

#include <gtest/gtest.h>

#include "tests/support/seeded_random.h"

#include <set>

#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "flow/config/config.h"
#include "flow/config/kitty_config.h"
#include "tests/support/log_capture.h"

namespace {
using namespace Lumivar;

// Kitty level k: first flask's top colour is k. [k:1 over 3:1] [k:1] [empty].
std::shared_ptr<ILevelProvider> Provider(int count) {
  std::string text;
  // The segment listed first in the text is the one Last() returns once loaded, so k comes before
  // the filler colour 3000.
  for (int k = 0; k < count; ++k) {
    text += R"([{"segments":[{"colorId":)" + std::to_string(k) +
            R"(,"size":1},{"colorId":3000,"size":1}],"maxSegmentsCount":4},{"segments":[{"colorId":)" +
            std::to_string(k) + R"(,"size":1}],"maxSegmentsCount":4},{"segments":[],"maxSegmentsCount":4}])" + "\n";
  }
  return std::make_shared<DefaultLevelProvider>(text);
}

int TopColour(const Level& level) { return level.Flasks().front()->Last()->colorId; }

class KittyLevelsTest : public ::testing::Test {
 protected:
  void SetUp() override { Config::ResetToDefaults(); }
  TestSupport::SeededRandom random{77, 5};

  // The quest controller's part: a completed set ends the day and resets the position.
  KittyLevelsController* Make(int count) {
    // The scene owns the component; the returned pointer is valid only while its node lives.
    auto* c = &scene.CreateNode("KittyLevels").AddComponent<KittyLevelsController>(prefs);
    c->Initialize(Provider(count));
    auto* raw = c;
    subscriptions += c->OnAllLevelsEnded().Attach([this, raw] {
      // This runs inside CompleteCurrentLevel, so the position is already back at zero when Win
      // goes on to load the next level.
      ++setsEnded;
      raw->ResetProgress();
    });
    return c;
  }

  // Returns the colour of the level loaded after the win, not of the one just won.
  int Win(KittyLevelsController& c) {
    c.CompleteCurrentLevel();
    c.LoadNextLevel();
    return TopColour(*c.CurrentLevel());
  }

  // Declared before the scene, so the store outlives the components that were handed a reference
  // to it.
  Engine::MemoryPreferences prefs;
  Common::Subscriptions subscriptions;
  Engine::Scene scene;
  int setsEnded = 0;
};

TEST_F(KittyLevelsTest, ASetOfTenAdvancesThePositionThenTheOffset) {
  auto c = Make(150);
  c->LoadCurrentLevel();
  EXPECT_EQ(TopColour(*c->CurrentLevel()), 0);
  EXPECT_EQ(c->CurrentLevelId(), 0);
  EXPECT_EQ(c->NextLevelId(), 1);
  for (int won = 1; won <= 9; ++won) {
    EXPECT_EQ(Win(*c), won);
    EXPECT_EQ(c->CurrentLevelId(), won);
    EXPECT_EQ(c->KittyLevelIdOffset(), 0);
  }
  EXPECT_EQ(setsEnded, 0);
  EXPECT_EQ(Win(*c), 10);  // the next day's set begins at the new offset
  EXPECT_EQ(setsEnded, 1);
  EXPECT_EQ(c->KittyLevelIdOffset(), 10);
  EXPECT_EQ(c->CurrentLevelId(), 0);
  // The global id is offset plus position, here 10 + 0.
  EXPECT_EQ(c->GlobalLevelId(), 10);
}

TEST_F(KittyLevelsTest, AfterTheLastSetLevelsComeFromThePairShuffledOrder) {
  auto c = Make(100);
  c->LoadCurrentLevel();
  // A hundred wins use up ten sets of ten, so the offset reaches the asset size and the random
  // phase begins.
  for (int i = 0; i < 100; ++i) Win(*c);
  EXPECT_EQ(setsEnded, 10);
  EXPECT_EQ(c->KittyLevelIdOffset(), 100);
  EXPECT_TRUE(c->IsRandomPhase());
  const auto& order = *c->RandomLevelIndexes();
  ASSERT_EQ(order.size(), 100u);
  // Ninety distinct values below 90 must be a permutation of 0 to 89; the final ten levels stay in
  // the tail of the order.
  EXPECT_EQ(std::set<int>(order.begin(), order.begin() + 90).size(), 90u);
  EXPECT_LT(*std::max_element(order.begin(), order.begin() + 90), 90);
  EXPECT_GE(*std::min_element(order.begin() + 90, order.end()), 90);
  EXPECT_EQ(TopColour(*c->CurrentLevel()), order[0]);
  EXPECT_EQ(c->GlobalLevelId(), 100);
  EXPECT_EQ(Win(*c), order[1]);
  EXPECT_EQ(c->GlobalLevelId(), 101);
}

TEST_F(KittyLevelsTest, SmallAssetsAreUniformlyRandom) {
  struct Case {
    int count, setsBefore;
  } cases[] = {{10, 1}, {7, 0}};
  for (const auto& test : cases) {
    Engine::MemoryPreferences fresh;
    KittyLevelsController c(fresh);
    c.Initialize(Provider(test.count));
    c.LoadCurrentLevel();
    int ended = 0;
    auto sub = c.OnAllLevelsEnded().Attach([&] {
      ++ended;
      c.ResetProgress();
    });
    for (int i = 0; i < 10 * test.setsBefore; ++i) {
      c.CompleteCurrentLevel();
      c.LoadNextLevel();
    }
    EXPECT_TRUE(c.IsRandomPhase()) << test.count;
    std::set<int> seen;
    for (int i = 0; i < 60; ++i) {
      c.CompleteCurrentLevel();
      c.LoadNextLevel();
      seen.insert(TopColour(*c.CurrentLevel()));
    }
    EXPECT_EQ(static_cast<int>(seen.size()), test.count) << test.count;
    // Sixty further wins leave the offset where the random phase began: 10 for the ten-level
    // asset, 0 for the seven-level one.
    EXPECT_EQ(c.KittyLevelIdOffset(), 10 * test.setsBefore) << test.count;
  }
}

TEST_F(KittyLevelsTest, ACountThatIsNotAMultipleOfTenStillAdvancesEveryWinInTheRandomPhase) {
  auto c = Make(105);
  c->LoadCurrentLevel();
  for (int i = 0; i < 100; ++i) Win(*c);
  EXPECT_EQ(c->KittyLevelIdOffset(), 100);
  EXPECT_TRUE(c->IsRandomPhase());
  // The level already loaded plus 104 wins gives 105 plays, exactly one cycle, so 105 distinct
  // colours mean that nothing was repeated.
  std::vector<int> played{TopColour(*c->CurrentLevel())};
  for (int i = 0; i < 104; ++i) played.push_back(Win(*c));
  // Every level of the asset, the trailing five included, once per cycle.
  EXPECT_EQ(std::set<int>(played.begin(), played.end()).size(), 105u);
  EXPECT_EQ(c->GlobalLevelId(), 100 + 104);
}

TEST_F(KittyLevelsTest, InterruptedLevelComesBackTheSameDayButNotTheNext) {
  auto c = Make(50);
  c->LoadWithGlobalId(3);
  EXPECT_EQ(TopColour(*c->CurrentLevel()), 2);
  auto level = c->CurrentLevel();
  // Pouring colour 2 into the empty flask uncovers 3000, which marks the level as changed; the
  // pause that follows has to save it.
  ASSERT_TRUE(level->TryMoveWater(level->Flasks()[0], level->Flasks()[2]));
  scene.BroadcastPause(true);

  auto sameDay = Make(50);
  sameDay->LoadCurrentLevel();
  EXPECT_EQ(sameDay->CurrentLevel()->Flasks()[0]->Last()->colorId, 3000);

  // The reset must also drop the saved level, or the third controller would resume yesterday's
  // flasks instead of level 0.
  sameDay->ResetProgress();  // the day changed
  auto nextDay = Make(50);
  nextDay->LoadCurrentLevel();
  EXPECT_EQ(nextDay->CurrentLevelId(), 0);
  EXPECT_EQ(TopColour(*nextDay->CurrentLevel()), 0);
  EXPECT_EQ(nextDay->NotCompletedLevel(), "");
}

TEST_F(KittyLevelsTest, LoadWithGlobalIdAndTheUnsupportedTutorial) {
  auto c = Make(30);
  int loads = 0;
  auto sub = c->OnLevelLoaded().Attach([&](int, const std::shared_ptr<Level>&) { ++loads; });
  // Id 0 stands for the tutorial and loads nothing. Other global ids count from one, so id 3 gives
  // index 2.
  c->LoadWithGlobalId(0);
  EXPECT_EQ(loads, 0);
  c->LoadWithGlobalId(3);
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(c->CurrentLevelId(), 2);
  EXPECT_EQ(TopColour(*c->CurrentLevel()), 2);
  EXPECT_EQ(c->TutorialLevelIndex(), -1);
  EXPECT_TRUE(c->IsTutorialCompleted());
  EXPECT_THROW(c->SkipTutorial(), std::logic_error);
}

TEST_F(KittyLevelsTest, TenthWinRaisesAllLevelsEndedOnceEvenIfCompletedAgain) {
  auto* c = &scene.CreateNode("Bare").AddComponent<KittyLevelsController>(prefs);
  c->Initialize(Provider(40));
  int ended = 0;
  auto sub = c->OnAllLevelsEnded().Attach([&] { ++ended; });  // no reset: a second completion
  // Id 10 is the last level of the first set, so one completion ends it. The second must neither
  // raise the event again nor move the offset on to 20.
  c->LoadWithGlobalId(10);
  c->CompleteCurrentLevel();
  c->CompleteCurrentLevel();
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(c->KittyLevelIdOffset(), 10);
}

}  // namespace
