/*
 * Checks how the levels controller moves through tutorial presets, authored levels and the random
 * phase, and what it keeps in the preferences. Generated levels carry their index as the top
 * colour of the first flask, so a loaded level can be identified by its content. Level numbers
 * start at 1 and count the presets first: with two presets, number 10 is authored level 7.
 * Restarts are played by creating a second controller on the same store. Many tests write damaged
 * values into the store first and expect a usable level anyway.
 */
#include "flow/standart_levels_controller.h"

#include <gtest/gtest.h>

#include "tests/support/seeded_random.h"

#include <limits>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/sqlite_preferences.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "flow/config/config.h"
#include "flow/config/constants.h"
#include "puzzle/level_json.h"
#include "tests/support/commit_recorder.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {
using namespace Lumivar;

// Authored level k: its first flask's top colour is k, so a loaded level names its index.
// [k:1 over 9999:1] [k:1] [empty], capacity 4: the pour 0→2 and 1→2 are legal moves.
std::string LevelLine(int k) {
  return R"([{"segments":[{"colorId":)" + std::to_string(k) +
         R"(,"size":1},{"colorId":9999,"size":1}],"maxSegmentsCount":4},{"segments":[{"colorId":)" + std::to_string(k) +
         R"(,"size":1}],"maxSegmentsCount":4},{"segments":[],"maxSegmentsCount":4}])";
}

// A blank line separates the levels in the text; the indices run from 0 to count - 1.
std::shared_ptr<ILevelProvider> Provider(int count) {
  std::string text;
  for (int k = 0; k < count; ++k) text += LevelLine(k) + "\n\n";
  return std::make_shared<DefaultLevelProvider>(text);
}

// Callers use colours from 900 up, which no authored level here reaches, so a preset is never
// mistaken for one.
LevelPreset Preset(int colour, int seed = -1) {
  LevelPreset preset;
  preset.id = colour;
  preset.flaskData = LevelDescriptionFromJson(R"([{"segments":[{"colorId":)" + std::to_string(colour) +
                                              R"(,"size":2}],"maxSegmentsCount":4},{"segments":[{"colorId":)" +
                                              std::to_string(colour) + R"(,"size":2}],"maxSegmentsCount":4}])");
  preset.seed = seed;
  return preset;
}

// The JSON lists the segments from the top down, yet Last() gives the top one. The first flask has
// to hold at least one segment.
int TopColour(const Level& level) { return level.Flasks().front()->Last()->colorId; }

class StandartLevelsTest : public ::testing::Test {
 protected:
  // Config is process-wide, and the undo count checked in these tests comes from it.
  void SetUp() override { Config::ResetToDefaults(); }
  TestSupport::SeededRandom random{77, 11};

  // A controller as the game has it: a component on a scene node.
  StandartLevelsController* Make(Engine::IPreferences& prefs, int levels, int presets = 2) {
    std::vector<LevelPreset> tutorial;
    for (int i = 0; i < presets; ++i) tutorial.push_back(Preset(900 + i));
    auto* controller = &scene->CreateNode("Levels").AddComponent<StandartLevelsController>(prefs, std::move(tutorial));
    controller->Initialize(Provider(levels));
    // Emptied and subscribed only after Initialize, so the list holds just the loads that the test
    // asks for.
    loaded.clear();
    subscriptions += controller->OnLevelLoaded().Attach([this](int number, const std::shared_ptr<Level>& level) {
      loaded.push_back({number, TopColour(*level)});
    });
    return controller;
  }

  // A win takes two steps: completing moves and stores the counters, and loading then brings up
  // the level they point to. Tests that look at the state in between call the two separately.
  void Win(StandartLevelsController& c) {
    c.CompleteCurrentLevel();
    c.LoadNextLevel();
  }

  Engine::MemoryPreferences prefs;
  std::vector<std::pair<int, int>> loaded;  // (level number, top colour)
  Common::Subscriptions subscriptions;
  // Declared last, so the controllers in the scene are destroyed before the preferences they use.
  // It is a pointer so that a test can drop the whole scene to end a run of the game.
  std::unique_ptr<Engine::Scene> scene = std::make_unique<Engine::Scene>();
};

TEST_F(StandartLevelsTest, TutorialPresetsComeFirstThenAuthoredLevelsInOrder) {
  auto c = Make(prefs, 600);
  c->LoadCurrentLevel();
  Win(*c);
  // One win leaves the second preset to play; only the second win ends the tutorial.
  EXPECT_FALSE(c->IsTutorialCompleted());
  Win(*c);
  EXPECT_TRUE(c->IsTutorialCompleted());
  // Number 3 is the first level after the two presets, that is authored level 0.
  EXPECT_EQ(c->GlobalLevelId(), 3);
  EXPECT_EQ(c->CurrentLevelId(), 0);
  EXPECT_EQ(c->NextLevelId(), 1);
  Win(*c);
  EXPECT_EQ(loaded, (std::vector<std::pair<int, int>>{{1, 900}, {2, 901}, {3, 0}, {4, 1}}));
}

TEST_F(StandartLevelsTest, CompletionEventCarriesTheNumberOfTheLevelJustWon) {
  auto c = Make(prefs, 10);
  c->LoadCurrentLevel();
  std::vector<int> completed;
  auto sub = c->OnLevelCompleted().Attach([&](int number, const std::shared_ptr<Level>&) {
    completed.push_back(number);
    // Checked inside the handler, since the counters have moved on by the time Win returns.
    EXPECT_EQ(c->GlobalLevelId(), number);  // fired before any counter moves
  });
  Win(*c);
  Win(*c);
  EXPECT_EQ(completed, (std::vector<int>{1, 2}));
}

TEST_F(StandartLevelsTest, InterruptedLevelResumesAfterRestartAndRestartShowsTheAuthoredStart) {
  TestSupport::TempDir dir;
  auto file = dir / "prefs.sqlite";
  {
    Engine::SqlitePreferences store(file);
    auto c = Make(store, 20);
    // 10 - 2 presets - 1, because numbers start at 1, gives index 7.
    c->LoadWithGlobalId(10);  // 2 presets: authored level 7
    auto level = c->CurrentLevel();
    ASSERT_EQ(TopColour(*level), 7);
    // The pours turn [7 over 9999] [7] [empty] into [9999] [7] [7] and then [9999] [empty] [7, 7].
    // The undo takes back the second one, which leaves one step of history and two of three undos.
    ASSERT_TRUE(level->TryMoveWater(level->Flasks()[0], level->Flasks()[2]));
    ASSERT_TRUE(level->TryMoveWater(level->Flasks()[1], level->Flasks()[2]));
    ASSERT_TRUE(level->TryUndoStep());
    // Pausing the app is what stores the unfinished level; the test does not call the save itself.
    scene->BroadcastPause(true);
    ASSERT_FALSE(c->NotCompletedLevel().empty());
    // Listeners and controller go before the store, which closes at the end of this block.
    subscriptions.Clear();
    scene = std::make_unique<Engine::Scene>();
  }  // the process ends

  Engine::SqlitePreferences store(file);
  auto c = Make(store, 20);
  c->LoadCurrentLevel();
  auto level = c->CurrentLevel();
  EXPECT_EQ(c->GlobalLevelId(), 10);
  EXPECT_EQ(level->UndoCount(), 2);
  ASSERT_EQ(level->Flasks().size(), 3u);
  // The top 7 was poured away before the restart, so the first flask shows the 9999 beneath it.
  EXPECT_EQ(level->Flasks()[0]->Last()->colorId, 9999);
  EXPECT_EQ(level->Flasks()[2]->CurrentSegmentsCount(), 1);
  // Flask ids start at 1, so index 2 has id 3. The undo history names flasks by id.
  EXPECT_EQ(level->Flasks()[2]->Id, 3);
  EXPECT_EQ(level->GetSaveData().UndoHistory.size(), 1u);
  // The first pour can still be undone after the restart, which brings the 7 back on top.
  ASSERT_TRUE(level->TryUndoStep());
  EXPECT_EQ(TopColour(*level), 7);

  // Goes back to the level as authored and not to the state restored from the store: the history
  // is emptied and the undo count is full again.
  level->Reload();
  EXPECT_EQ(TopColour(*level), 7);
  EXPECT_EQ(level->Flasks()[1]->CurrentSegmentsCount(), 1);
  EXPECT_EQ(level->Flasks()[2]->CurrentSegmentsCount(), 0);
  EXPECT_TRUE(level->GetSaveData().UndoHistory.empty());
  EXPECT_EQ(level->UndoCount(), Config::DEFAULT_UNDO_COUNT);
}

TEST_F(StandartLevelsTest, WonOrTutorialLevelsAreNotStoredAsInterrupted) {
  auto c = Make(prefs, 10);
  c->LoadCurrentLevel();  // a tutorial preset
  EXPECT_FALSE(c->TrySaveLevelState());
  // Leaves the presets for an authored level, which may be stored.
  c->SkipTutorial();
  EXPECT_TRUE(c->TrySaveLevelState());
  c->CompleteCurrentLevel();  // won, next not loaded yet
  // The won level is still the current one here, so a pause could store it as interrupted and
  // offer it again after a restart.
  scene->BroadcastPause(true);
  scene->BroadcastPause(false);
  EXPECT_FALSE(c->TrySaveLevelState());
  EXPECT_EQ(c->NotCompletedLevel(), "");
}

TEST_F(StandartLevelsTest, ExhaustingSixHundredLevelsEntersTheRandomPhaseOlderWindowFirst) {
  auto c = Make(prefs, 600);
  int ended = 0;
  auto sub = c->OnAllLevelsEnded().Attach([&] { ++ended; });
  // Two presets, plus 1 because numbers start at 1, plus the index: this is authored level 598,
  // the last but one.
  c->LoadWithGlobalId(2 + 1 + 598);
  EXPECT_EQ(TopColour(*c->CurrentLevel()), 598);
  Win(*c);
  EXPECT_EQ(TopColour(*c->CurrentLevel()), 599);
  EXPECT_EQ(ended, 0);
  Win(*c);
  EXPECT_EQ(ended, 1);
  // The index equals the number of authored levels, one past the last, which marks the random
  // phase.
  EXPECT_EQ(c->CurrentLevelId(), 600);

  // Level 600 is already the first random pick, so 499 more wins complete a cycle of 500.
  std::vector<int> played{TopColour(*c->CurrentLevel())};
  for (int i = 1; i < 500; ++i) {
    Win(*c);
    played.push_back(TopColour(*c->CurrentLevel()));
  }
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(c->CurrentRandomLevelIndex(), 499);
  // The cycle covers the last 500 levels, 100 to 599. Its first 400 picks are the older ones, 100
  // to 499, and the newest hundred come at the end.
  std::set<int> older(played.begin(), played.begin() + 400), newest(played.begin() + 400, played.end());
  // 400 distinct values between 100 and 499 mean that each of them was played exactly once.
  EXPECT_EQ(older.size(), 400u);
  EXPECT_EQ(*older.begin(), 100);
  EXPECT_EQ(*older.rbegin(), 499);
  EXPECT_EQ(newest.size(), 100u);
  EXPECT_EQ(*newest.begin(), 500);

  // After 500 random wins the same window is reshuffled and the cycle restarts.
  Win(*c);
  EXPECT_EQ(c->CurrentRandomLevelIndex(), 0);
  EXPECT_EQ(c->RandomLevelIndexes()->size(), 500u);
}

TEST_F(StandartLevelsTest, RandomPhaseResumesItsPositionAfterRestart) {
  auto c = Make(prefs, 600);
  c->LoadWithGlobalId(2 + 1 + 599);
  // The first win leaves the last authored level for random position 0; two more lead to position
  // 2.
  Win(*c);
  Win(*c);
  Win(*c);
  const int current = TopColour(*c->CurrentLevel());
  // The new controller has only the stored order and position to go by, so both must have been
  // written with the wins.
  auto again = Make(prefs, 600);
  again->LoadCurrentLevel();
  EXPECT_EQ(TopColour(*again->CurrentLevel()), current);
  EXPECT_EQ(again->CurrentRandomLevelIndex(), 2);
}

TEST_F(StandartLevelsTest, WithFewAuthoredLevelsLaterLevelsAreUniformAndRepeatableFromAPresetSeed) {
  auto play = [this](Engine::IPreferences& store) {
    std::vector<LevelPreset> tutorial{Preset(900, /*seed=*/4242)};
    StandartLevelsController c(store, std::move(tutorial));
    c.Initialize(Provider(300));
    // Has to come before the jump: playing the preset is what sets the seed for the picks below.
    c.LoadCurrentLevel();  // applies the preset's seed
    c.CompleteCurrentLevel();
    // There is a single preset here, so the number is 1 + 1 + 299, the last of the 300 authored
    // levels. Each further win gives a random pick.
    c.LoadWithGlobalId(2 + 299);
    std::vector<int> picks;
    for (int i = 0; i < 30; ++i) {
      c.CompleteCurrentLevel();
      c.LoadNextLevel();
      picks.push_back(TopColour(*c.CurrentLevel()));
    }
    return picks;
  };
  // Two separate stores, so equal picks can come only from the seed and not from stored state.
  Engine::MemoryPreferences a, b;
  auto first = play(a);
  EXPECT_EQ(first, play(b));
  // Thirty uniform picks out of 300 give about 28 different levels on average; more than 20 rules
  // out a short repeating cycle.
  EXPECT_GT(std::set<int>(first.begin(), first.end()).size(), 20u);
}

TEST_F(StandartLevelsTest, LoadWithGlobalIdInsideTheTutorialOnlyMovesThePosition) {
  auto c = Make(prefs, 20);
  // Number 1 belongs to the tutorial: the position moves, but no load event is fired.
  c->LoadWithGlobalId(1);
  EXPECT_TRUE(loaded.empty());
  EXPECT_EQ(c->GlobalLevelId(), 1);
  EXPECT_EQ(c->TutorialLevelIndex(), 0);
  // Numbers below 1 load nothing either.
  c->LoadWithGlobalId(0);
  c->LoadWithGlobalId(-4);
  EXPECT_TRUE(loaded.empty());
  c->LoadWithGlobalId(10);
  EXPECT_EQ(loaded, (std::vector<std::pair<int, int>>{{10, 7}}));
}

TEST_F(StandartLevelsTest, SavedLevelThatDoesNotFitIsDroppedAndTheLevelStartsFresh) {
  // These three flasks are authored level 3 as it starts. Each stored text below departs from that
  // sound state in one way, so the case name says what the check has to catch.
  const std::string flask = R"({"segments":[{"colorId":3,"size":1},{"colorId":9999,"size":1}],"maxSegmentsCount":4})";
  const std::string one = R"({"segments":[{"colorId":3,"size":1}],"maxSegmentsCount":4})";
  const std::string empty = R"({"segments":[],"maxSegmentsCount":4})";
  struct Case {
    const char* what;
    std::string stored;
  } cases[] = {
      {"not JSON", "{\"UndoCount\": 3, \"Flasks\": ["},
      {"not an object", "[1,2,3]"},
      {"too few flasks",
       R"({"UndoCount":3,"IsExtraFlasksAdded":false,"Flasks":[)" + flask + "," + one + R"(],"UndoHistory":[]})"},
      {"other capacity", R"({"UndoCount":3,"IsExtraFlasksAdded":false,"Flasks":[)" + flask + "," + one +
                             R"(,{"segments":[],"maxSegmentsCount":5}],"UndoHistory":[]})"},
      {"liquid created", R"({"UndoCount":3,"IsExtraFlasksAdded":false,"Flasks":[)" + flask + "," + one + "," + one +
                             R"(],"UndoHistory":[]})"},
      {"history names a missing flask", R"({"UndoCount":3,"IsExtraFlasksAdded":false,"Flasks":[)" + flask + "," + one +
                                            "," + empty +
                                            R"(],"UndoHistory":[[{"id":9,"segments":[],"maxSegmentsCount":4}]]})"},
      {"negative undo count", R"({"UndoCount":-1,"IsExtraFlasksAdded":false,"Flasks":[)" + flask + "," + one + "," +
                                  empty + R"(],"UndoHistory":[]})"},
      {"negative size",
       R"({"UndoCount":3,"IsExtraFlasksAdded":false,"Flasks":[{"segments":[{"colorId":3,"size":-1}],"maxSegmentsCount":4},)" +
           one + "," + empty + R"(],"UndoHistory":[]})"},
      // The state itself is sound; undoing would create or destroy liquid.
      {"undo creates liquid",
       R"({"UndoCount":3,"IsExtraFlasksAdded":false,"Flasks":[)" + flask + "," + one + "," + empty +
           R"(],"UndoHistory":[[{"id":3,"segments":[{"colorId":3,"size":1}],"maxSegmentsCount":4}]]})"},
      {"undo destroys liquid", R"({"UndoCount":3,"IsExtraFlasksAdded":false,"Flasks":[)" + flask + "," + one + "," +
                                   empty + R"(],"UndoHistory":[[{"id":1,"segments":[],"maxSegmentsCount":4}]]})"},
      {"an older undo step destroys liquid",
       R"({"UndoCount":3,"IsExtraFlasksAdded":false,"Flasks":[)" + flask + "," + one + "," + empty +
           R"(],"UndoHistory":[[{"id":2,"segments":[],"maxSegmentsCount":4}],)"
           R"([{"id":2,"segments":[{"colorId":3,"size":1}],"maxSegmentsCount":4},{"id":3,"segments":[],"maxSegmentsCount":4}]]})"},
      {"undo names a flask twice", R"({"UndoCount":3,"IsExtraFlasksAdded":false,"Flasks":[)" + flask + "," + one + "," +
                                       empty + R"(],"UndoHistory":[[)" +
                                       R"({"id":3,"segments":[],"maxSegmentsCount":4},)" +
                                       R"({"id":3,"segments":[],"maxSegmentsCount":4}]]})"},
  };
  for (const auto& test : cases) {
    Engine::MemoryPreferences store;
    // Number 6 is authored level 3, 2 presets + 1 + 3, the level that the stored flasks belong to.
    store.SetInt(Constants::GLOBAL_LEVEL_ID_KEY, 6);
    store.SetInt(Constants::CURRENT_LEVEL_ID_KEY, 3);
    store.SetInt(Constants::NEXT_LEVEL_ID_KEY, 4);
    store.SetString(Constants::SAVED_LEVEL_KEY, test.stored);
    TestSupport::LogCapture log;
    auto c = Make(store, 10);
    c->LoadCurrentLevel();
    auto level = c->CurrentLevel();
    ASSERT_TRUE(level) << test.what;
    EXPECT_EQ(TopColour(*level), 3) << test.what;
    // The third flask is empty in the authored level, so liquid from the stored state would show
    // up here.
    EXPECT_EQ(level->Flasks()[2]->CurrentSegmentsCount(), 0) << test.what;
    EXPECT_EQ(level->UndoCount(), Config::DEFAULT_UNDO_COUNT) << test.what;
    // The bad text is removed as well, so the next start does not meet it again.
    EXPECT_EQ(c->NotCompletedLevel(), "") << test.what;
    EXPECT_TRUE(log.Contains("stored interrupted level dropped")) << test.what;
  }
}

TEST_F(StandartLevelsTest, SavedLevelWithTheExtraFlaskStillFits) {
  auto c = Make(prefs, 10);
  c->SkipTutorial();
  auto level = c->CurrentLevel();
  // The extra flask has to be made available before it can be added.
  level->SetExtraFlasksAvailable();
  ASSERT_TRUE(level->TryAddExtraFlask());
  // Index 3 is the added flask; the authored level has only indices 0 to 2.
  ASSERT_TRUE(level->TryMoveWater(level->Flasks()[0], level->Flasks()[3]));
  ASSERT_TRUE(c->TrySaveLevelState());
  auto again = Make(prefs, 10);
  again->LoadCurrentLevel();
  // Three authored flasks plus the extra one: the check of a stored level must accept a fourth
  // flask when the state says that it was added.
  EXPECT_EQ(again->CurrentLevel()->Flasks().size(), 4u);
  EXPECT_TRUE(again->CurrentLevel()->IsExtraFlasksAdded());
}

TEST_F(StandartLevelsTest, DamagedPositionsNeverCrash) {
  struct Case {
    const char* what;
    std::int64_t tutorialIndex, globalId, currentId, nextId;
    std::string randomIndexes;
    // -1 means that any level will do, as long as one can be loaded and won.
    int expectedColour;
  } cases[] = {
      {"tutorial index beyond the presets", 5, 1, 0, 0, "", 0},
      {"negative tutorial index", -3, 1, 0, 0, "", 0},
      {"negative current level", 2, 3, -8, -2, "", 0},
      {"current level beyond a huge number", 2, 3, 5'000'000'000LL, 0, "", -1},
  };
  for (const auto& test : cases) {
    Engine::MemoryPreferences store;
    store.SetInt(Constants::TUTORIAL_LEVEL_ID_KEY, test.tutorialIndex);
    store.SetInt(Constants::GLOBAL_LEVEL_ID_KEY, test.globalId);
    store.SetInt(Constants::CURRENT_LEVEL_ID_KEY, test.currentId);
    store.SetInt(Constants::NEXT_LEVEL_ID_KEY, test.nextId);
    auto c = Make(store, 10);
    ASSERT_NO_THROW(c->LoadCurrentLevel()) << test.what;
    EXPECT_TRUE(c->IsTutorialCompleted()) << test.what;
    if (test.expectedColour >= 0) {
      EXPECT_EQ(TopColour(*c->CurrentLevel()), test.expectedColour) << test.what;
    }
    ASSERT_NO_THROW(Win(*c)) << test.what;
  }
}

TEST_F(StandartLevelsTest, DamagedRandomOrderIsRebuilt) {
  // Broken JSON, values of the wrong type, indices outside the 600 levels, a fraction, an empty
  // list and null all count as having no usable order.
  for (const std::string stored : {"[1,", "{}", "\"x\"", "[99999]", "[-1]", "[1.5]", "[]", "null"}) {
    Engine::MemoryPreferences store;
    store.SetInt(Constants::GLOBAL_LEVEL_ID_KEY, 700);
    // With 600 authored levels, an index of 600 puts the controller into the random phase, where
    // it needs the order.
    store.SetInt(Constants::CURRENT_LEVEL_ID_KEY, 600);
    store.SetInt(Constants::NEXT_LEVEL_ID_KEY, 600);
    // A position in the damaged order means nothing in a new one, so it has to return to 0.
    store.SetInt(Constants::CURRENT_RANDOM_LEVEL_INDEX_KEY, 7);
    store.SetString(Constants::RANDOM_LEVEL_INDEXES_KEY, stored);
    auto c = Make(store, 600);
    ASSERT_NO_THROW(c->LoadCurrentLevel()) << stored;
    ASSERT_TRUE(c->RandomLevelIndexes()) << stored;
    EXPECT_EQ(c->RandomLevelIndexes()->size(), 500u) << stored;
    EXPECT_EQ(c->CurrentRandomLevelIndex(), 0) << stored;
  }
}

TEST_F(StandartLevelsTest, InconsistentRandomPhaseFallsBackToAUniformPick) {
  // Current level says "random phase" but the next says "authored": no order can be built.
  prefs.SetInt(Constants::GLOBAL_LEVEL_ID_KEY, 700);
  // 650 lies past the 600 authored levels, while the next index, 3, lies among them.
  prefs.SetInt(Constants::CURRENT_LEVEL_ID_KEY, 650);
  prefs.SetInt(Constants::NEXT_LEVEL_ID_KEY, 3);
  auto c = Make(prefs, 600);
  TestSupport::LogCapture log;
  ASSERT_NO_THROW(c->LoadCurrentLevel());
  // Which level comes up is left open; it only has to be there.
  EXPECT_TRUE(c->CurrentLevel());
  EXPECT_TRUE(log.Contains("no random level order"));
}

// A kill lands between two commits. Everything one step changes is one commit, so whatever
// commit a kill leaves on disk, the number and the positions agree with each other.
TEST_F(StandartLevelsTest, OneStepIsOneCommitSoAKillNeverLeavesItHalfDone) {
  // The expected numbers are those after one win. In "authored level", number 5 is index 2, so the
  // win gives number 6, index 3 and next index 4. In "last authored level", number 12 is index 9,
  // and the win leaves both indices at 10, the start of the random phase.
  struct Case {
    const char* name;
    int levels;
    int startAt;  // level number jumped to first (0: a fresh start)
    int winsBefore;
    int globalAfter, currentAfter, nextAfter;
  };
  const Case cases[] = {
      {"tutorial preset", 10, 0, 0, 2, 0, 0},
      {"last tutorial preset", 10, 0, 1, 3, 0, 1},
      {"authored level", 10, 5, 0, 6, 3, 4},
      {"last authored level", 10, 12, 0, 13, 10, 10},
      {"random phase", 600, 2 + 1 + 600, 0, 2 + 1 + 601, 600, 601},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    TestSupport::CommitRecorder store;
    scene = std::make_unique<Engine::Scene>();
    auto c = Make(store, test.levels);
    if (test.startAt > 0) c->LoadWithGlobalId(test.startAt);
    c->LoadCurrentLevel();
    for (int i = 0; i < test.winsBefore; ++i) Win(*c);
    // Beyond the tutorial an interrupted state is stored first, so that the win has something to
    // clear.
    if (c->IsTutorialCompleted()) {
      c->CurrentLevel()->TryMoveWater(c->CurrentLevel()->Flasks()[0], c->CurrentLevel()->Flasks()[2]);
      ASSERT_TRUE(c->TrySaveLevelState());
    }
    // Drops the commits of the preparation, so the count below belongs to the win alone.
    store.Forget();
    c->CompleteCurrentLevel();
    // Number, positions, cleared level and best moves all have to be in this one commit. With two,
    // a kill in between could leave a won level stored as interrupted.
    ASSERT_EQ(store.Commits().size(), 1u);
    const auto& after = store.Commits().back();
    using R = TestSupport::CommitRecorder;
    EXPECT_EQ(R::Int(after, Constants::GLOBAL_LEVEL_ID_KEY, 1), test.globalAfter);
    EXPECT_EQ(R::Int(after, Constants::CURRENT_LEVEL_ID_KEY, 0), test.currentAfter);
    EXPECT_EQ(R::Int(after, Constants::NEXT_LEVEL_ID_KEY, 0), test.nextAfter);
    EXPECT_EQ(R::String(after, Constants::SAVED_LEVEL_KEY), "");
    EXPECT_NE(R::String(after, Constants::LEVEL_BEST_MOVES_KEY), "") << "the best goes with the win";

    // A jump moves every position in one commit too.
    store.Forget();
    c->LoadWithGlobalId(8);
    ASSERT_EQ(store.Commits().size(), 1u);
    EXPECT_EQ(R::Int(store.Commits().back(), Constants::GLOBAL_LEVEL_ID_KEY, 1), 8);
    // Number 8 is index 5 after the two presets, whether there are 10 or 600 levels.
    EXPECT_EQ(R::Int(store.Commits().back(), Constants::CURRENT_LEVEL_ID_KEY, 0), 5);
  }
}

TEST_F(StandartLevelsTest, TheLargestLevelNumberIsKeptThroughWinsNotWrapped) {
  auto c = Make(prefs, 600);
  // The first win reaches the maximum; the next two would pass it, which overflows an int. The
  // number stays at the maximum instead.
  c->LoadWithGlobalId(std::numeric_limits<int>::max() - 1);
  for (int win = 0; win < 3; ++win) Win(*c);
  EXPECT_EQ(c->GlobalLevelId(), std::numeric_limits<int>::max());
  // A fresh controller reads the same number, so the stored value did not wrap either.
  EXPECT_EQ(Make(prefs, 600)->GlobalLevelId(), std::numeric_limits<int>::max());
  EXPECT_TRUE(c->CurrentLevel());
}

TEST_F(StandartLevelsTest, RandomOrderIsStoredAsJsonAndAbsentAsNull) {
  auto c = Make(prefs, 600);
  c->LoadWithGlobalId(50);
  // Among the authored levels there is no order yet, and that is stored as the JSON text null.
  EXPECT_EQ(prefs.GetString(Constants::RANDOM_LEVEL_INDEXES_KEY), "null");
  c->LoadWithGlobalId(2 + 1 + 599);
  // Winning the last authored level builds the order and stores it at once.
  Win(*c);
  auto stored = nlohmann::json::parse(prefs.GetString(Constants::RANDOM_LEVEL_INDEXES_KEY));
  EXPECT_TRUE(stored.is_array());
  EXPECT_EQ(stored.size(), 500u);
}

}  // namespace

namespace {

// Level 10 is authored level 7 ([7:1 over 9999:1] [7:1] [empty]); the wins here are made by
// hand, as the finish screen makes them.
void Pour(Level& level, int from, int to) {
  // A failed ASSERT in a helper returns from the helper only; the calling test is marked as failed
  // but runs on.
  ASSERT_TRUE(
      level.TryMoveWater(level.Flasks()[static_cast<std::size_t>(from)], level.Flasks()[static_cast<std::size_t>(to)]));
}

TEST_F(StandartLevelsTest, AWinKeepsItsMovesAndTheBestOfItsLayoutAcrossARestart) {
  TestSupport::TempDir dir;
  const auto file = dir / "prefs.sqlite";
  {
    Engine::SqlitePreferences store(file);
    auto c = Make(store, 20);
    // There is no result until a level has been won.
    EXPECT_EQ(c->LastResult(), std::nullopt);
    c->LoadWithGlobalId(10);
    Pour(*c->CurrentLevel(), 0, 2);
    Pour(*c->CurrentLevel(), 1, 2);
    c->CompleteCurrentLevel();
    ASSERT_TRUE(c->LastResult());
    // Two pours and no undo, so all three undos are left.
    EXPECT_EQ(c->LastResult()->moves, 2);
    EXPECT_EQ(c->LastResult()->undosLeft, 3);
    EXPECT_EQ(c->LastResult()->previousBest, std::nullopt) << "a store of an older game has no bests";
    EXPECT_FALSE(c->LastResult()->IsNewBest());
    // With no earlier best, the moves just made are the best.
    EXPECT_EQ(c->LastResult()->Best(), 2);
    c->LoadNextLevel();
    EXPECT_EQ(c->LastResult(), std::nullopt) << "the next level has earned nothing yet";

    // The same layout again, one move shorter thanks to an undo: a new best.
    c->LoadWithGlobalId(10);
    Pour(*c->CurrentLevel(), 0, 2);
    Pour(*c->CurrentLevel(), 1, 2);
    ASSERT_TRUE(c->CurrentLevel()->TryUndoStep());
    c->CompleteCurrentLevel();
    ASSERT_TRUE(c->LastResult());
    // Two pours less one undo count as one move, and the undo leaves two of the three.
    EXPECT_EQ(c->LastResult()->moves, 1) << "an undone pour is taken back";
    EXPECT_EQ(c->LastResult()->undosLeft, 2);
    EXPECT_EQ(c->LastResult()->previousBest, 2);
    EXPECT_TRUE(c->LastResult()->IsNewBest());
    // Ends this run of the game before the store closes, so the next controller knows only what
    // the file holds.
    subscriptions.Clear();
    scene = std::make_unique<Engine::Scene>();
  }  // the process ends

  Engine::SqlitePreferences store(file);
  auto c = Make(store, 20);
  c->LoadWithGlobalId(10);
  Pour(*c->CurrentLevel(), 0, 2);
  Pour(*c->CurrentLevel(), 1, 2);
  c->CompleteCurrentLevel();
  ASSERT_TRUE(c->LastResult());
  // The second win stored 1. Two moves do not beat it, so it remains the best.
  EXPECT_EQ(c->LastResult()->previousBest, 1);
  EXPECT_FALSE(c->LastResult()->IsNewBest());
  EXPECT_EQ(c->LastResult()->Best(), 1);

  // Another layout has a best of its own.
  c->LoadWithGlobalId(11);
  // Level 11 is authored level 8, a different layout, so the best of level 10 does not apply to
  // it.
  c->CompleteCurrentLevel();
  ASSERT_TRUE(c->LastResult());
  EXPECT_EQ(c->LastResult()->previousBest, std::nullopt);
}

TEST_F(StandartLevelsTest, ADamagedBestIsALoggedRecoveryAndKeepsTheOtherBests) {
  // The key that level 10 will use, so a stored text can damage exactly that entry.
  const std::string layout = LevelProgressStore::LayoutKey(LevelDescriptionFromJson(LevelLine(7)));
  const struct {
    const char* what;
    std::string stored;
    // A text that is no JSON object loses everything. If only the entry of this layout is bad, the
    // entry "other" has to survive the next write.
    bool othersKept;
  } cases[] = {
      {"not JSON", "{\"", false},
      {"a list", "[1,2]", false},
      {"a string", "\"best\"", false},
      {"a text for a count", R"({"other":5,")" + layout + R"(":"x"})", true},
      {"a negative count", R"({"other":5,")" + layout + R"(":-3})", true},
      {"a fraction", R"({"other":5,")" + layout + R"(":1.5})", true},
      {"beyond a count", R"({"other":5,")" + layout + R"(":99999999999})", true},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.what);
    Engine::MemoryPreferences store;
    store.SetString(Constants::LEVEL_BEST_MOVES_KEY, test.stored);
    scene = std::make_unique<Engine::Scene>();
    auto c = Make(store, 20);
    c->LoadWithGlobalId(10);
    Pour(*c->CurrentLevel(), 0, 2);
    // Starts after the load and the pour, so the message found below comes from completing the
    // level.
    TestSupport::LogCapture log;
    ASSERT_NO_THROW(c->CompleteCurrentLevel());
    ASSERT_TRUE(c->LastResult());
    EXPECT_EQ(c->LastResult()->previousBest, std::nullopt);
    EXPECT_TRUE(log.Contains("damaged"));
    const auto bests = nlohmann::json::parse(store.GetString(Constants::LEVEL_BEST_MOVES_KEY, ""));
    // One pour was made, so the damaged entry is replaced by 1.
    EXPECT_EQ(bests.value(layout, -1), 1) << "the win is the layout's best now";
    EXPECT_EQ(bests.contains("other"), test.othersKept);
  }
}

// The key names a layout by its content, the same in every build: stored bests depend on it.
TEST(LevelLayoutKey, NamesALayoutByItsContentAndNeverChanges) {
  const auto key = [](const std::string& json) {
    return LevelProgressStore::LayoutKey(LevelDescriptionFromJson(json));
  };
  const std::string level = LevelLine(7);
  EXPECT_EQ(key(level), key(level));
  // FNV-1a of the values as 64-bit little-endian words, worked out by hand once.
  EXPECT_EQ(key(level), "b965613333427da5");
  // Each entry changes one thing about the layout: colour, flask order, capacity or the way the
  // liquid is split into runs.
  const std::string others[] = {
      LevelLine(8),
      // The same runs in another flask order.
      R"([{"segments":[{"colorId":7,"size":1}],"maxSegmentsCount":4},{"segments":[{"colorId":7,"size":1},{"colorId":9999,"size":1}],"maxSegmentsCount":4},{"segments":[],"maxSegmentsCount":4}])",
      // Another capacity.
      R"([{"segments":[{"colorId":7,"size":1},{"colorId":9999,"size":1}],"maxSegmentsCount":5},{"segments":[{"colorId":7,"size":1}],"maxSegmentsCount":5},{"segments":[],"maxSegmentsCount":5}])",
      // One run of two where the level has two runs of one.
      R"([{"segments":[{"colorId":7,"size":2}],"maxSegmentsCount":4},{"segments":[],"maxSegmentsCount":4},{"segments":[],"maxSegmentsCount":4}])",
      R"([{"segments":[{"colorId":7,"size":1},{"colorId":7,"size":1}],"maxSegmentsCount":4},{"segments":[],"maxSegmentsCount":4},{"segments":[],"maxSegmentsCount":4}])",
  };
  // A set drops duplicates, so any two layouts that share a key would leave fewer than the six
  // expected.
  std::set<std::string> keys{key(level)};
  for (const auto& other : others) keys.insert(key(other));
  EXPECT_EQ(keys.size(), std::size(others) + 1);
}

}  // namespace
