/*
 * Tests the pour rule, the win test and the solver on small hand-written boards and on random
 * deals. Solutions are replayed from the starting board and must end in a won position, and the
 * solver's verdicts on small boards are compared with an exhaustive search. That search rests on
 * TryPour and IsLevelWon, so the tests of those two rules underpin the rest.
 */
#include "tools/levels/solver.h"

#include <deque>
#include <set>

#include <gtest/gtest.h>

#include "tools/levels/level_generator.h"

namespace Lumivar::Levels {
namespace {

constexpr int A = 0;
constexpr int B = 1;
constexpr int C = 2;

// Segments are listed from the top down: F({{A, 3}, {B, 1}}) is a full flask of four with three
// units of A above one of B.
FlaskDescription F(std::vector<SegmentDescription> topFirst, int capacity = 4) {
  return {std::move(topFirst), capacity};
}

// Plain breadth-first search over board positions with the description-level rule and no
// canonical form or pruning: slow, but an independent judge of winnability for small levels.
bool BruteForceWinnable(const LevelDescription& start) {
  // The written form of a board serves as its identity. The start is entered at once so that
  // pouring back to it does not queue it again.
  std::set<std::string> seen{WriteLevel(start)};
  std::deque<LevelDescription> queue{start};
  while (!queue.empty()) {
    LevelDescription level = std::move(queue.front());
    queue.pop_front();
    if (IsLevelWon(level)) return true;
    for (int from = 0; from < static_cast<int>(level.size()); ++from) {
      for (int to = 0; to < static_cast<int>(level.size()); ++to) {
        LevelDescription next = level;
        // A refused pour short-circuits before the insert, so only boards that really changed are
        // recorded, and each is queued once. TryPour also refuses from == to, which is why the
        // loops need no check for it.
        if (TryPour(next, from, to) && seen.insert(WriteLevel(next)).second) queue.push_back(std::move(next));
      }
    }
  }
  // The queue ran dry, so every reachable position was examined and none was won.
  return false;
}

// Replays on a copy, so the caller's level stays as it was. A failed ASSERT here returns from this
// helper only; the calling test carries on.
void ExpectWinningReplay(const LevelDescription& level, const SolveResult& result) {
  ASSERT_EQ(result.status, SolveStatus::Solved);
  LevelDescription played = level;
  ASSERT_TRUE(ReplayMoves(played, result.moves));
  EXPECT_TRUE(IsLevelWon(played));
}

TEST(PourRule, MovesTheTopRunOrAsMuchAsFits) {
  struct Case {
    const char* name;
    LevelDescription before;
    int from;
    int to;
    bool moved;
    LevelDescription after;
  };
  // In the first case the target holds 4 of 6 units, so 2 of the 3 A units move: one stays behind
  // and the target's top grows from 2 to 4. Equal neighbours in one flask remain separate
  // segments, and a pour takes just the upper one.
  const Case cases[] = {
      {"run larger than the free space",
       {F({{A, 3}, {B, 1}}), F({{A, 2}, {C, 2}}, 6)},
       0,
       1,
       true,
       {F({{A, 1}, {B, 1}}), F({{A, 4}, {C, 2}}, 6)}},
      {"whole run into an empty flask", {F({{A, 3}, {B, 1}}), F({})}, 0, 1, true, {F({{B, 1}}), F({{A, 3}})}},
      {"only the top of two equal runs", {F({{A, 2}, {A, 2}}), F({})}, 0, 1, true, {F({{A, 2}}), F({{A, 2}})}},
      {"joins the equal top", {F({{A, 1}, {B, 3}}), F({{A, 2}})}, 0, 1, true, {F({{B, 3}}), F({{A, 3}})}},
      {"colour mismatch", {F({{A, 1}}), F({{B, 1}})}, 0, 1, false, {F({{A, 1}}), F({{B, 1}})}},
      {"full target", {F({{A, 1}}), F({{A, 4}})}, 0, 1, false, {F({{A, 1}}), F({{A, 4}})}},
      {"empty source", {F({}), F({{A, 1}})}, 0, 1, false, {F({}), F({{A, 1}})}},
      {"onto itself", {F({{A, 1}})}, 0, 0, false, {F({{A, 1}})}},
      {"index outside the board", {F({{A, 1}})}, 0, 3, false, {F({{A, 1}})}},
  };
  for (const Case& c : cases) {
    LevelDescription level = c.before;
    EXPECT_EQ(TryPour(level, c.from, c.to), c.moved) << c.name;
    // Compared for refused pours too: they must leave the board untouched.
    EXPECT_EQ(level, c.after) << c.name;
  }
}

// A flask passes when it is empty or when a single segment fills it. Two A segments of 2 fill a
// flask of 4 but still fail, as do 3 and 1 units spread over two flasks.
TEST(WinTest, NeedsOneSegmentPerFilledFlask) {
  EXPECT_TRUE(IsLevelWon({F({{A, 4}}), F({}), F({{B, 4}})}));
  EXPECT_TRUE(IsLevelWon({}));
  EXPECT_FALSE(IsLevelWon({F({{A, 2}, {A, 2}}), F({})}));
  EXPECT_FALSE(IsLevelWon({F({{A, 3}}), F({{A, 1}})}));
}

TEST(Solver, AgreesWithBruteForceOnSmallLayouts) {
  struct Case {
    const char* name;
    LevelDescription level;
    bool winnable;
  };
  std::vector<Case> cases = {
      {"already won", {F({{A, 4}}), F({})}, true},
      {"one pour", {F({{A, 1}}), F({{A, 3}})}, true},
      {"two full mixed flasks, no room", {F({{A, 2}, {B, 2}}), F({{B, 2}, {A, 2}})}, false},
      {"two colours, one empty flask", {F({{A, 2}, {B, 2}}), F({{B, 2}, {A, 2}}), F({})}, true},
      {"alternating units, one empty flask",
       {F({{A, 1}, {B, 1}, {A, 1}, {B, 1}}), F({{B, 1}, {A, 1}, {B, 1}, {A, 1}}), F({})},
       true},
      {"units that can never fill a flask", {F({{A, 3}}), F({{A, 2}})}, false},
      {"capacity 3",
       {F({{A, 1}, {B, 1}, {C, 1}}, 3), F({{C, 1}, {A, 1}, {B, 1}}, 3), F({{B, 1}, {C, 1}, {A, 1}}, 3), F({}, 3)},
       true},
  };
  // Random deals with a single spare flask are a mix of winnable and hopeless levels.
  LevelRandom random(7);
  for (int deal = 0; deal < 12; ++deal) {
    // Three dealt flasks of capacity 3 and one spare keep the board small enough for the
    // exhaustive search.
    LevelDescription level = DealLevel(3, 1, 3, random);
    const bool winnable = BruteForceWinnable(level);
    cases.push_back({"deal", std::move(level), winnable});
  }
  int unsolvable = 0;
  for (const Case& c : cases) {
    // The hand-written expectations are checked by the search first, so a wrong entry in the table
    // stops the test instead of being blamed on the solver.
    ASSERT_EQ(c.winnable, BruteForceWinnable(c.level)) << c.name;
    const SolveResult result = Solve(c.level);
    EXPECT_EQ(result.status, c.winnable ? SolveStatus::Solved : SolveStatus::Unsolvable) << c.name;
    if (c.winnable) ExpectWinningReplay(c.level, result);
    if (!c.winnable) ++unsolvable;
  }
  // The hand-written cases contribute two unwinnable boards, so at least one of the random deals
  // has to be unwinnable as well.
  EXPECT_GE(unsolvable, 3);
}

TEST(Solver, WinsOnlyThroughALowerSegmentOfTheSameColour) {
  // Colour A lies under B in the first flask; the level is won only once B is poured off and the
  // second flask's A joins that lower segment.
  const LevelDescription level = {F({{B, 1}, {A, 2}}), F({{A, 2}}), F({{B, 3}})};
  const SolveResult result = Solve(level);
  ExpectWinningReplay(level, result);
  // Both colours are split over two flasks, so two pours are the minimum. The B unit goes first, 0
  // to 2, making 3 + 1 = 4 and baring the A segment; then the two A segments of 2 join.
  ASSERT_EQ(result.moves.size(), 2u);
  EXPECT_EQ(result.moves.front(), (Move{0, 2}));
}

TEST(Solver, WinsWhenEveryFirstPourIsLargerThanTheFreeSpace) {
  // Each possible first pour brings a run of 2 or 3 units onto room for 1 or 2, so the solution has
  // to leave part of a run behind.
  const LevelDescription level = {F({{A, 3}, {B, 1}}), F({{A, 3}}), F({{B, 3}}), F({{A, 2}})};
  const SolveResult result = Solve(level);
  ExpectWinningReplay(level, result);
  LevelDescription afterFirst = level;
  // Read before the pour, which changes this segment in place.
  const int runBefore = afterFirst[result.moves.front().from].segments.front().size;
  ASSERT_TRUE(TryPour(afterFirst, result.moves.front().from, result.moves.front().to));
  const auto& source = afterFirst[result.moves.front().from].segments;
  ASSERT_FALSE(source.empty());
  // A smaller top segment of the same colour shows that the run was split rather than moved whole.
  EXPECT_LT(source.front().size, runBefore);
  EXPECT_EQ(source.front().colorId, level[result.moves.front().from].segments.front().colorId);
}

TEST(Solver, TwoEqualSegmentsFillingAFlaskAreNotAWin) {
  const LevelDescription level = {F({{A, 2}, {A, 2}}), F({})};
  const SolveResult result = Solve(level);
  ExpectWinningReplay(level, result);
  // One pour moves the upper A segment into the empty flask, and the second brings the halves
  // together as a single segment of 4.
  EXPECT_EQ(result.moves.size(), 2u);
}

TEST(Solver, UsesTheExtraFlaskOnlyWhenItIsNeeded) {
  const LevelDescription stuck = {F({{A, 2}, {B, 2}}), F({{B, 2}, {A, 2}})};
  EXPECT_EQ(Solve(stuck).status, SolveStatus::Unsolvable);

  SolveOptions withExtra;
  withExtra.allowExtraFlask = true;
  const SolveResult result = Solve(stuck, withExtra);
  // The replay starts from the board without the extra flask; the move that adds it is part of the
  // solution.
  ExpectWinningReplay(stuck, result);
  EXPECT_TRUE(result.usesExtraFlask);
  EXPECT_EQ(result.moves.front(), Move::AddExtraFlask());

  // The extra flask is allowed here too, but one pour already wins, so the solver must leave it
  // unused.
  const LevelDescription easy = {F({{A, 1}}), F({{A, 3}})};
  const SolveResult plain = Solve(easy, withExtra);
  EXPECT_FALSE(plain.usesExtraFlask);
  ExpectWinningReplay(easy, plain);

  // Three units of a colour never fill a flask of four, extra flask or not.
  const LevelDescription hopeless = {F({{A, 3}}), F({{B, 2}})};
  EXPECT_EQ(Solve(hopeless, withExtra).status, SolveStatus::Unsolvable);
}

TEST(Solver, GivesUpCleanlyWhenTheBudgetIsSpent) {
  LevelRandom random(11);
  const LevelDescription big = DealLevel(14, 2, 4, random);
  SolveOptions tight;
  tight.stateBudget = 50;
  const SolveResult result = Solve(big, tight);
  // GaveUp is distinct from Unsolvable: the search stopped before it could reach a verdict, and it
  // hands back no partial solution.
  EXPECT_EQ(result.status, SolveStatus::GaveUp);
  EXPECT_TRUE(result.moves.empty());
  EXPECT_LE(result.statesVisited, 50u);
  // The same level with a real budget is won, sixteen flasks and all.
  ExpectWinningReplay(big, Solve(big));
}

TEST(Solver, WinsSixteenFlasksOfAnyOneCapacity) {
  LevelRandom random(13);
  for (int capacity : {2, 3, 5, 6}) {
    const LevelDescription level = DealLevel(14, 2, capacity, random);
    // Adds the capacity to any failure message from this round of the loop.
    SCOPED_TRACE(capacity);
    ExpectWinningReplay(level, Solve(level));
  }
}

// The same flasks in another order must cost the same search and give a solution of equal length.
// Replaying the second result on the shuffled board checks that its moves use the flask indices of
// the board that was passed in.
TEST(Solver, IgnoresFlaskOrder) {
  const LevelDescription level = {F({{A, 2}, {B, 2}}), F({{B, 2}, {A, 2}}), F({})};
  const LevelDescription shuffled = {F({}), F({{B, 2}, {A, 2}}), F({{A, 2}, {B, 2}})};
  const SolveResult first = Solve(level);
  const SolveResult second = Solve(shuffled);
  EXPECT_EQ(first.moves.size(), second.moves.size());
  EXPECT_EQ(first.statesVisited, second.statesVisited);
  ExpectWinningReplay(shuffled, second);
}

// A negative segment size and a capacity of 300 are reported by exception, not through a
// SolveStatus.
TEST(Solver, RejectsDescriptionsItCannotRepresent) {
  EXPECT_THROW(Solve({F({{A, -1}})}), std::invalid_argument);
  EXPECT_THROW(Solve({F({{A, 300}}, 300)}), std::invalid_argument);
}

}  // namespace
}  // namespace Lumivar::Levels
