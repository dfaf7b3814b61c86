/*
 * Checks a whole level: pouring between its flasks, limited undo, the extra flask, restart, saving
 * and resuming. Flasks are compared as text with " | " between them, and EventLog turns the
 * level's events into strings so that their order is checked too. PlayFiveMoves and
 * PlayToMidAttempt bring a level to known positions from which several tests start. The later
 * tests feed damaged histories, judge finished positions and dispose of a level.
 */
#include "puzzle/level.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "puzzle/level_json.h"
#include "tests/puzzle/puzzle_test_support.h"

namespace Lumivar {
namespace {

using PuzzleTest::Data;
using PuzzleTest::Dump;
using PuzzleTest::Runs;

// One flask of four single units and four empty flasks: room for five moves in a row.
std::vector<FlaskData> FiveMoveLevel() { return PuzzleTest::Level({{{1, 1}, {2, 1}, {3, 1}, {4, 1}}, {}, {}, {}, {}}); }

// Records every event of a level as text, in the order they fire.
class EventLog {
 public:
  // The handlers capture this, so a log must stay where it was built. The undo handler also holds
  // the level by reference, so the tests declare the log after its level, which destroys the log
  // first.
  explicit EventLog(Level& level) {
    subscriptions += level.OnLoad.Attach([this](const auto& flasks) { Add("Load " + Dump(flasks)); });
    subscriptions += level.OnReload.Attach([this](const auto& flasks) { Add("Reload " + Dump(flasks)); });
    subscriptions += level.OnMoveWater.Attach([this](const FlaskPtr& from, const FlaskPtr& to) {
      Add("Move " + std::to_string(from->Id) + ">" + std::to_string(to->Id));
      lastMove = {from, to};
    });
    subscriptions += level.OnExtraFlaskAdded.Attach([this](const FlaskPtr& flask) {
      Add("ExtraAdded " + std::to_string(flask->Id));
      lastExtra = flask;
    });
    subscriptions += level.OnExtraFlaskNotAvailable.Attach([this] { Add("ExtraNotAvailable"); });
    // The undo count is read while the event fires, which makes visible whether the level lowers
    // it before or after announcing the step.
    subscriptions += level.OnUndoStep.Attach([this, &level](const auto& flasks) {
      Add("Undo " + Dump(flasks) + " count=" + std::to_string(level.UndoCount()));
    });
    subscriptions += level.OnUndoStepOver.Attach([this] { Add("UndoOver"); });
    subscriptions += level.OnUndoStepCountChanged.Attach([this](int count) { Add("Count " + std::to_string(count)); });
  }

  // Empties the log as it returns it, so the next Take shows just what happened since the last
  // one.
  std::vector<std::string> Take() { return std::exchange(events, {}); }

  std::pair<FlaskPtr, FlaskPtr> lastMove;
  FlaskPtr lastExtra;

 private:
  void Add(std::string event) { events.push_back(std::move(event)); }

  std::vector<std::string> events;
  // Declared last and therefore destroyed first, while the strings the handlers write to still
  // exist.
  Common::Subscriptions subscriptions;
};

class LevelTest : public testing::Test {
 protected:
  // Takes positions counted from 0, while the log prints ids counted from 1: Move(level, 0, 2) is
  // logged as "Move 1>3".
  static bool Move(Level& level, int from, int to) {
    return level.TryMoveWater(level.Flasks()[static_cast<std::size_t>(from)],
                              level.Flasks()[static_cast<std::size_t>(to)]);
  }

  // The five moves of FiveMoveLevel: the four units to the four empty flasks, then one back.
  static void PlayFiveMoves(Level& level) {
    // Leads to "- | 1x1 | 2x1 | 3x1 | 4x1" and, with the last move, to "4x1 | 1x1 | 2x1 | 3x1 |
    // -". A failed ASSERT leaves just this helper; the calling test carries on.
    for (int target = 1; target <= 4; ++target) ASSERT_TRUE(Move(level, 0, target));
    ASSERT_TRUE(Move(level, 4, 0));
  }

  // Five moves, one undo, then the extra flask: a position touching every saved member.
  static void PlayToMidAttempt(Level& level) {
    // Ends with six flasks, the first and last of them empty, 2 of 3 undos left and four moves in
    // the history. The extra flask has to be made available before it can be added.
    PlayFiveMoves(level);
    ASSERT_TRUE(level.TryUndoStep());
    level.SetExtraFlasksAvailable();
    ASSERT_TRUE(level.TryAddExtraFlask());
  }
};

TEST_F(LevelTest, BuildsFlasksWithIdsFromOne) {
  Level level(FiveMoveLevel());
  ASSERT_EQ(level.Flasks().size(), 5u);
  for (std::size_t i = 0; i < level.Flasks().size(); ++i) EXPECT_EQ(level.Flasks()[i]->Id, static_cast<int>(i) + 1);
  EXPECT_EQ(level.UndoCount(), 3);
  EXPECT_FALSE(level.IsExtraFlasksAdded());
  EXPECT_FALSE(level.IsExtraFlasksAvailable());
}

// The limit is the undo count, not the history: two of the five moves are still recorded when the
// fourth call is refused. The log is attached after the moves so that it holds undo events alone.
TEST_F(LevelTest, ThreeUndosAfterFiveMovesThenUndoIsOver) {
  Level level(FiveMoveLevel());
  PlayFiveMoves(level);
  EventLog log(level);

  for (int i = 0; i < 3; ++i) EXPECT_TRUE(level.TryUndoStep());
  EXPECT_FALSE(level.TryUndoStep());

  // Each step restores and announces first and lowers the count afterwards, so the first undo
  // still reports count=3. The refused call adds UndoOver and leaves the flasks alone.
  EXPECT_EQ(log.Take(), (std::vector<std::string>{
                            "Undo - | 1x1 | 2x1 | 3x1 | 4x1 count=3",
                            "Count 2",
                            "Undo 4x1 | 1x1 | 2x1 | 3x1 | - count=2",
                            "Count 1",
                            "Undo 3x1 4x1 | 1x1 | 2x1 | - | - count=1",
                            "Count 0",
                            "UndoOver",
                        }));
  // The state after move 2.
  EXPECT_EQ(Dump(level.Flasks()), "3x1 4x1 | 1x1 | 2x1 | - | -");
}

// An empty history is a quiet refusal. UndoOver belongs to the other case, where the undos are
// used up.
TEST_F(LevelTest, UndoWithoutMovesFiresNothing) {
  Level level(FiveMoveLevel());
  EventLog log(level);
  EXPECT_FALSE(level.TryUndoStep());
  EXPECT_TRUE(log.Take().empty());
  EXPECT_EQ(level.UndoCount(), 3);
}

// A pour that moves nothing must not leave a snapshot, or the next undo would use up a step
// without a visible change.
TEST_F(LevelTest, RefusedPourRecordsNothing) {
  Level level(PuzzleTest::Level({{{1, 1}}, {{2, 1}}}));
  EventLog log(level);
  EXPECT_FALSE(Move(level, 0, 1));
  EXPECT_FALSE(level.TryUndoStep());
  EXPECT_TRUE(log.Take().empty());
  EXPECT_EQ(Dump(level.Flasks()), "1x1 | 2x1");
}

TEST_F(LevelTest, MoveFiresWithTheFlasksAndKeepsTheUndoCount) {
  Level level(FiveMoveLevel());
  EventLog log(level);
  ASSERT_TRUE(Move(level, 0, 2));
  EXPECT_EQ(log.Take(), std::vector<std::string>{"Move 1>3"});
  EXPECT_EQ(log.lastMove.first, level.Flasks()[0]);
  EXPECT_EQ(log.lastMove.second, level.Flasks()[2]);
  EXPECT_EQ(level.UndoCount(), 3);
}

TEST_F(LevelTest, MovesTakeOnlyTheLevelsOwnFlasks) {
  Level level(FiveMoveLevel());
  EXPECT_THROW(level.TryMoveWater(nullptr, level.Flasks()[1]), std::invalid_argument);
  EXPECT_THROW(level.TryMoveWater(level.Flasks()[0], nullptr), std::invalid_argument);

  // A flask kept from before a restart has the id of a new flask but is not part of the level.
  const FlaskPtr stale = level.Flasks()[0];
  // After the restart the old flask and the new first flask share id 1, so the level has to
  // compare the objects and not the ids. The log is attached afterwards to keep the Reload event
  // out of it.
  level.Reload();
  EventLog log(level);
  EXPECT_THROW(level.TryMoveWater(stale, level.Flasks()[1]), std::invalid_argument);
  EXPECT_FALSE(level.TryUndoStep());
  EXPECT_TRUE(log.Take().empty());
  EXPECT_EQ(Dump(level.Flasks()), "1x1 2x1 3x1 4x1 | - | - | - | -");
}

TEST_F(LevelTest, UndoCountAssignmentAlwaysAnnounces) {
  Level level(FiveMoveLevel());
  EventLog log(level);
  // The count is already 3, yet the assignment is announced. SetUndoAllowance is the silent call:
  // four calls give three events, and "Count 5" comes from the reset.
  level.SetUndoCount(3);
  level.SetUndoCount(7);
  level.SetUndoAllowance(5);
  level.ResetUndoSteps();
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"Count 3", "Count 7", "Count 5"}));
  EXPECT_EQ(level.UndoCount(), 5);
}

// The allowance is the one the owner handed in, whichever way the level was made: a fresh
// attempt starts with it, a resumed one keeps its saved count until its restart, and a new
// allowance leaves the undos left alone until the next fresh attempt.
TEST_F(LevelTest, ALevelTakesTheUndoAllowanceItIsHanded) {
  Level played(FiveMoveLevel(), 5);
  PlayFiveMoves(played);
  ASSERT_TRUE(played.TryUndoStep());
  const Level::SaveData saved = played.GetSaveData();  // 4 undos left
  struct Case {
    const char* how;
    std::shared_ptr<Level> level;
    int startCount;
  };
  // Covers the constructor forms that take an allowance. The resumed levels start at the saved 4
  // but still report an allowance of 5, so the two values are stored apart.
  const Case cases[] = {
      {"empty", std::make_shared<Level>(5), 5},
      {"fresh", std::make_shared<Level>(FiveMoveLevel(), 5), 5},
      {"fresh, no save", std::make_shared<Level>(FiveMoveLevel(), std::nullopt, 5), 5},
      {"resumed", std::make_shared<Level>(FiveMoveLevel(), saved, 5), 4},
      {"resumed from its save", std::make_shared<Level>(saved, 5), 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    Level& level = *c.level;
    EXPECT_EQ(level.UndoAllowance(), 5);
    EXPECT_EQ(level.UndoCount(), c.startCount);
    level.SetUndoAllowance(2);
    EXPECT_EQ(level.UndoCount(), c.startCount) << "a new allowance leaves the undos left alone";
    level.Reload();
    EXPECT_EQ(level.UndoCount(), 2);
    // Setting 0 first proves that the reset fetches the allowance; without it the count would
    // already be 2 from the restart.
    level.SetUndoCount(0);
    level.ResetUndoSteps();
    EXPECT_EQ(level.UndoCount(), 2);
  }
  EXPECT_EQ(Level(FiveMoveLevel()).UndoCount(), Level::DEFAULT_UNDO_ALLOWANCE);
}

TEST_F(LevelTest, LoadAnnouncesTheNewFlasks) {
  Level level;
  EXPECT_TRUE(level.Flasks().empty());
  // A level without flasks counts as finished, as there is no flask left that is not completed.
  EXPECT_TRUE(level.IsLevelFinished());
  EventLog log(level);
  level.Load(PuzzleTest::Level({{{1, 2}}, {}}));
  EXPECT_EQ(log.Take(), std::vector<std::string>{"Load 1x2 | -"});
}

TEST_F(LevelTest, ExtraFlaskRules) {
  // The capacity of 5 is not the usual 4, so the check on the new flask shows that it takes its
  // size from the level's own flasks.
  Level level(PuzzleTest::Level({{{1, 2}}, {}}, 5));
  EventLog log(level);

  EXPECT_FALSE(level.TryAddExtraFlask());
  EXPECT_EQ(log.Take(), std::vector<std::string>{"ExtraNotAvailable"});

  level.SetExtraFlasksAvailable();
  EXPECT_TRUE(level.TryAddExtraFlask());
  EXPECT_EQ(log.Take(), std::vector<std::string>{"ExtraAdded 3"});
  ASSERT_EQ(level.Flasks().size(), 3u);
  EXPECT_EQ(log.lastExtra, level.Flasks().back());
  EXPECT_EQ(level.Flasks().back()->MaxSegmentsCount(), 5);
  EXPECT_TRUE(level.Flasks().back()->IsEmpty());
  EXPECT_TRUE(level.IsExtraFlasksAdded());

  // A second extra flask is refused without an event, unlike the request made before one was
  // available.
  EXPECT_FALSE(level.TryAddExtraFlask());
  EXPECT_TRUE(log.Take().empty());
}

TEST_F(LevelTest, ExtraFlaskIdStaysUniqueWhenAnotherLevelMovedTheCounter) {
  Level level(FiveMoveLevel());
  // Ids come from one static counter, and building this level moves it. The new flask must still
  // get 6, the next free id among the five flasks of the first level.
  Level other(PuzzleTest::Level({{}, {}}));
  level.SetExtraFlasksAvailable();
  ASSERT_TRUE(level.TryAddExtraFlask());
  EXPECT_EQ(level.Flasks().back()->Id, 6);

  // Undo still finds the right flasks.
  ASSERT_TRUE(Move(level, 0, 5));
  ASSERT_TRUE(level.TryUndoStep());
  EXPECT_EQ(Dump(level.Flasks()), "1x1 2x1 3x1 4x1 | - | - | - | - | -");
}

// There is no flask here to take a capacity from. The throw must leave the level as it was, with
// neither the flag set nor a flask added.
TEST_F(LevelTest, ExtraFlaskOnALevelWithoutFlasksIsAnError) {
  Level level;
  level.SetExtraFlasksAvailable();
  EXPECT_THROW(level.TryAddExtraFlask(), std::logic_error);
  EXPECT_FALSE(level.IsExtraFlasksAdded());
  EXPECT_TRUE(level.Flasks().empty());
}

// The move was recorded before the sixth flask existed. Undo puts back the recorded flasks and
// leaves the others alone, so the extra flask stays.
TEST_F(LevelTest, UndoAfterExtraFlaskKeepsIt) {
  Level level(FiveMoveLevel());
  ASSERT_TRUE(Move(level, 0, 1));
  level.SetExtraFlasksAvailable();
  ASSERT_TRUE(level.TryAddExtraFlask());
  ASSERT_TRUE(level.TryUndoStep());
  EXPECT_EQ(Dump(level.Flasks()), "1x1 2x1 3x1 4x1 | - | - | - | - | -");
  EXPECT_TRUE(level.IsExtraFlasksAdded());
}

TEST_F(LevelTest, ReloadStartsANewAttempt) {
  Level level(FiveMoveLevel());
  PlayToMidAttempt(level);
  level.SetUndoAllowance(4);

  EventLog log(level);
  level.Reload();
  // The count is set before the reload is announced, so a listener of OnReload already sees the
  // fresh value. It is the new allowance of 4, neither the 2 undos left nor the default of 3.
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"Count 4", "Reload 1x1 2x1 3x1 4x1 | - | - | - | -"}));
  EXPECT_EQ(level.Flasks().size(), 5u);
  EXPECT_EQ(level.Flasks().front()->Id, 1);
  EXPECT_EQ(level.UndoCount(), 4);
  EXPECT_FALSE(level.IsExtraFlasksAdded());
  EXPECT_FALSE(level.IsExtraFlasksAvailable());
  // The history went with the old attempt, so undo is refused quietly here.
  EXPECT_FALSE(level.TryUndoStep());
  EXPECT_TRUE(log.Take().empty());

  level.SetExtraFlasksAvailable();
  EXPECT_TRUE(level.TryAddExtraFlask());
}

// The save carries the flag as well as the sixth flask, so making extra flasks available again
// cannot yield a seventh. The restart goes back to the five flasks of the description and clears
// the flag.
TEST_F(LevelTest, ResumedWithExtraFlaskRefusesAnotherUntilReload) {
  Level original(FiveMoveLevel());
  original.SetExtraFlasksAvailable();
  ASSERT_TRUE(original.TryAddExtraFlask());
  Level resumed(FiveMoveLevel(), original.GetSaveData());
  EXPECT_EQ(resumed.Flasks().size(), 6u);

  EventLog log(resumed);
  resumed.SetExtraFlasksAvailable();
  EXPECT_FALSE(resumed.TryAddExtraFlask());
  EXPECT_EQ(resumed.Flasks().size(), 6u);
  EXPECT_TRUE(log.Take().empty());

  resumed.Reload();
  EXPECT_EQ(resumed.Flasks().size(), 5u);
  resumed.SetExtraFlasksAvailable();
  EXPECT_TRUE(resumed.TryAddExtraFlask());
}

TEST_F(LevelTest, SaveJsonRoundTripResumesTheSamePosition) {
  Level original(FiveMoveLevel());
  PlayToMidAttempt(original);

  const std::string stored = ToJson(original.GetSaveData());
  Level resumed(FiveMoveLevel(), SaveDataFromJson(stored));

  EXPECT_EQ(Dump(resumed.Flasks()), Dump(original.Flasks()));
  ASSERT_EQ(resumed.Flasks().size(), original.Flasks().size());
  // Stored flasks have no ids, so they are numbered again by position. The numbers must match the
  // original ones, because the saved history refers to flasks by id.
  for (std::size_t i = 0; i < resumed.Flasks().size(); ++i) {
    EXPECT_EQ(resumed.Flasks()[i]->Id, original.Flasks()[i]->Id);
    EXPECT_EQ(resumed.Flasks()[i]->MaxSegmentsCount(), original.Flasks()[i]->MaxSegmentsCount());
  }
  EXPECT_EQ(resumed.UndoCount(), 2);
  EXPECT_TRUE(resumed.IsExtraFlasksAdded());
  EXPECT_EQ(ToJson(resumed.GetSaveData()), stored);

  // The resumed history undoes exactly like the original one.
  ASSERT_TRUE(original.TryUndoStep());
  ASSERT_TRUE(resumed.TryUndoStep());
  EXPECT_EQ(Dump(resumed.Flasks()), Dump(original.Flasks()));

  // The restart leads to the description passed to the constructor, not to the position that was
  // resumed.
  resumed.Reload();
  EXPECT_EQ(Dump(resumed.Flasks()), "1x1 2x1 3x1 4x1 | - | - | - | -");
  EXPECT_EQ(Dump(resumed.InitialData().front().segments), "1x1 2x1 3x1 4x1");
}

// Without a description the saved flasks become the starting point. The first move is therefore
// part of the start, and Reload takes back just the second one.
TEST_F(LevelTest, ResumedFromSaveDataAloneRestartsAtTheSavedFlasks) {
  Level original(FiveMoveLevel());
  ASSERT_TRUE(Move(original, 0, 1));
  Level resumed(original.GetSaveData());
  ASSERT_TRUE(Move(resumed, 0, 2));
  resumed.Reload();
  EXPECT_EQ(Dump(resumed.Flasks()), "2x1 3x1 4x1 | 1x1 | - | - | -");
}

TEST_F(LevelTest, WithoutSavedDataStartsFresh) {
  Level level(FiveMoveLevel(), std::nullopt);
  EXPECT_EQ(Dump(level.Flasks()), "1x1 2x1 3x1 4x1 | - | - | - | -");
  EXPECT_EQ(level.UndoCount(), 3);
  EXPECT_FALSE(level.TryUndoStep());
}

TEST_F(LevelTest, SaveDataIsASnapshot) {
  Level level(FiveMoveLevel());
  ASSERT_TRUE(Move(level, 0, 1));
  const auto saved = level.GetSaveData();
  const std::string before = ToJson(saved);
  // The first pour is refused, since colour 2 does not match the 1 already in that flask, and the
  // second goes into an empty one. Either way the level changes after the save was taken.
  ASSERT_TRUE(Move(level, 0, 1) || Move(level, 0, 2));
  EXPECT_EQ(ToJson(saved), before);
}

// Changes a segment through its pointer and also shortens the list, so the level needs its own
// deep copy for restarts.
TEST_F(LevelTest, RestartIgnoresChangesToTheCallersDescription) {
  auto description = FiveMoveLevel();
  Level level(description);
  description[0].segments[0]->size = 3;
  description.pop_back();
  level.Reload();
  EXPECT_EQ(Dump(level.Flasks()), "1x1 2x1 3x1 4x1 | - | - | - | -");
}

// A damaged saved history: the newest snapshot names a flask the level does not have.
class DamagedHistoryTest : public LevelTest {
 protected:
  // Three full flasks with ids 1 to 3 and three undos. The history is ordered from oldest to
  // newest, so the last entry is tried first.
  static Level::SaveData Saved(std::vector<std::vector<RestorableFlaskData>> history) {
    Level::SaveData data;
    data.UndoCount = 3;
    data.Flasks = PuzzleTest::Level({{{1, 4}}, {{2, 4}}, {{3, 4}}});
    data.UndoHistory = std::move(history);
    return data;
  }
  static RestorableFlaskData Snapshot(int id, const Runs& runs) {
    auto data = Data(runs);
    return {id, data.segments, data.maxSegmentsCount};
  }
};

// The newer snapshot starts with flask 1, which does exist, and fails at flask 99. Flask 1 must
// still read 1x4 afterwards and not 9x1. Skipping the damaged entry costs no undo: one Undo event
// fires and the count falls once, from 3 to 2.
TEST_F(DamagedHistoryTest, UndoSkipsToTheNextOlderSnapshotWithoutHalfRestoring) {
  Level level(Saved({
      {Snapshot(2, {{2, 2}}), Snapshot(3, {{3, 2}})},  // older, fits
      {Snapshot(1, {{9, 1}}), Snapshot(99, {})},       // newer, damaged
  }));
  EventLog log(level);
  EXPECT_TRUE(level.TryUndoStep());
  EXPECT_EQ(Dump(level.Flasks()), "1x4 | 2x2 | 3x2");
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"Undo 1x4 | 2x2 | 3x2 count=3", "Count 2"}));
  EXPECT_FALSE(level.TryUndoStep());
  EXPECT_TRUE(log.Take().empty());
}

TEST_F(DamagedHistoryTest, NothingRestorableIsNoUndo) {
  Level level(Saved({{Snapshot(42, {{1, 1}})}, {Snapshot(99, {})}}));
  EventLog log(level);
  EXPECT_FALSE(level.TryUndoStep());
  EXPECT_TRUE(log.Take().empty());
  EXPECT_EQ(level.UndoCount(), 3);
  EXPECT_EQ(Dump(level.Flasks()), "1x4 | 2x4 | 3x4");
  // Damaged entries are removed even when no step succeeds, so they are not written into the next
  // save.
  EXPECT_TRUE(level.GetSaveData().UndoHistory.empty());
}

TEST_F(DamagedHistoryTest, RestoreStateReportsTheUnknownFlask) {
  Level level(Saved({}));
  // The known flask comes first on purpose. Writing flasks one by one would already have changed
  // it before id 7 failed, so the ids must be checked before the first write.
  LevelMemento memento{{std::make_shared<Flask>(1, Data({{5, 1}})), std::make_shared<Flask>(7, Data({}))}};
  EXPECT_THROW(level.RestoreState(memento), LevelRestoreError);
  EXPECT_EQ(Dump(level.Flasks()), "1x4 | 2x4 | 3x4");
}

// Clones keep the ids of their flasks, which is what lets a later restore find them, but they are
// separate objects.
TEST_F(LevelTest, GetStateClonesInTheGivenOrder) {
  Level level(FiveMoveLevel());
  const auto state = level.GetState({level.Flasks()[2], level.Flasks()[0]});
  ASSERT_EQ(state.size(), 2u);
  EXPECT_EQ(state[0]->Id, 3);
  EXPECT_EQ(state[1]->Id, 1);
  EXPECT_NE(state[1], level.Flasks()[0]);
  EXPECT_EQ(Dump(*state[1]), "1x1 2x1 3x1 4x1");
}

// A level is finished when each flask is either empty or full with one run. Colour 2 split as 3 +
// 1 over two flasks is not finished, nor are two separate runs of it in one flask.
TEST_F(LevelTest, FinishedTable) {
  struct Case {
    std::vector<FlaskData> flasks;
    bool finished;
  } cases[] = {
      {PuzzleTest::Level({{{1, 4}}, {{2, 4}}, {}, {}}), true},
      {PuzzleTest::Level({{}, {}}), true},
      {{}, true},
      {PuzzleTest::Level({{{1, 4}}, {{2, 2}, {2, 2}}, {}}), false},
      {PuzzleTest::Level({{{1, 4}}, {{2, 3}}, {{2, 1}}}), false},
      {PuzzleTest::Level({{{1, 2}, {2, 2}}, {}}), false},
  };
  for (const auto& c : cases) {
    Level level(c.flasks);
    EXPECT_EQ(level.IsLevelFinished(), c.finished) << Dump(level.Flasks());
  }
}

// The first pour moves just the top 2x2, although the run below has the same colour. The second
// joins it in the other flask, 2 + 2 = 4, as one run.
TEST_F(LevelTest, PouringTheSplitRunBackTogetherFinishes) {
  Level level(PuzzleTest::Level({{{2, 2}, {2, 2}}, {}}));
  EXPECT_FALSE(level.IsLevelFinished());
  ASSERT_TRUE(Move(level, 0, 1));
  ASSERT_TRUE(Move(level, 0, 1));
  EXPECT_TRUE(level.IsLevelFinished());
}

TEST_F(LevelTest, DisposeReleasesOnce) {
  Level level(FiveMoveLevel());
  // This copy of the pointer keeps the flask alive after the level lets go of it, so its disposed
  // state can still be read.
  const FlaskPtr first = level.Flasks().front();
  ASSERT_TRUE(Move(level, 0, 1));
  level.Dispose();
  level.Dispose();
  EXPECT_TRUE(level.IsDisposed());
  EXPECT_TRUE(level.Flasks().empty());
  EXPECT_TRUE(first->IsDisposed());
}

}  // namespace
}  // namespace Lumivar
