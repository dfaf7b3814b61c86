/*
 * Checks a flask that holds liquid as runs of one colour, top run first, and pours its top run
 * into another flask. Data builds the input from colour and size pairs, with room for four units
 * unless told otherwise, and Dump turns a flask back into text such as "1x1 2x3", or "-" when
 * empty, so a check compares the whole content at once. The later tests cover completion, ids,
 * deep copies, taking from the top and releasing once.
 */
#include "puzzle/flask.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>

#include "puzzle/base_class_with_finalizer.h"
#include "puzzle/flask_segment.h"
#include "tests/puzzle/puzzle_test_support.h"

namespace Lumivar {
namespace {

using PuzzleTest::Data;
using PuzzleTest::Dump;
using PuzzleTest::Runs;

TEST(FlaskSegmentTest, RefusesNegativeSizeWithItsMessage) {
  try {
    FlaskSegment segment(3, -1);
    // Without this FAIL a constructor that accepts -1 would let the test pass, because the catch
    // block would never run.
    FAIL() << "negative size accepted";
  } catch (const std::logic_error& error) {
    EXPECT_STREQ(error.what(), "Segment size can be less then 0");
  }
  // Zero is the lowest size accepted, so the limit lies between -1 and 0.
  FlaskSegment empty(3, 0);
  EXPECT_EQ(empty.size, 0);
}

TEST(FlaskSegmentTest, CloneIsIndependent) {
  FlaskSegment segment(7, 2);
  auto copy = segment.Clone();
  copy->size = 5;
  EXPECT_EQ(segment.size, 2);
  EXPECT_EQ(copy->colorId, 7);
}

// One row of the pour table: both flasks before the pour, the expected return value, and both
// flasks afterwards in Dump form. The name becomes part of the test name, so it must be unique and
// free of spaces.
struct PourCase {
  const char* name;
  Runs to;
  Runs from;
  bool moved;
  const char* toAfter;
  const char* fromAfter;
};

// GoogleTest finds this by argument lookup and prints the row's name on a failure instead of the
// raw bytes of the struct.
void PrintTo(const PourCase& c, std::ostream* os) { *os << c.name; }

class PourTest : public testing::TestWithParam<PourCase> {};

TEST_P(PourTest, FollowsThePourRule) {
  const auto& c = GetParam();
  Flask to(Data(c.to));
  Flask from(Data(c.from));
  EXPECT_EQ(to.TryMergeLastSegments(from), c.moved);
  EXPECT_EQ(Dump(to), c.toAfter);
  EXPECT_EQ(Dump(from), c.fromAfter);

  // CurrentSegmentsCount counts units of liquid, not runs, so it is compared with a sum over the
  // runs. This catches a pour that moves the liquid but leaves the count behind, for both flasks
  // and also after a refused pour.
  int toUnits = 0;
  for (const auto& segment : to.Segments()) toUnits += segment->size;
  int fromUnits = 0;
  for (const auto& segment : from.Segments()) fromUnits += segment->size;
  EXPECT_EQ(to.CurrentSegmentsCount(), toUnits);
  EXPECT_EQ(from.CurrentSegmentsCount(), fromUnits);
}

// The amount moved is the smaller of the top run and the free room. In PartOfARunFillsTheTarget
// the target has 4 - 2 = 2 units free, so 2 of the 3 move and 1 stays. An empty target takes any
// colour; a filled one needs its top colour to match.
INSTANTIATE_TEST_SUITE_P(
    Flask, PourTest,
    testing::Values(PourCase{"PartOfARunFillsTheTarget", {{1, 2}}, {{1, 3}}, true, "1x4", "1x1"},
                    PourCase{"WholeRunFits", {{1, 1}, {2, 1}}, {{1, 2}, {3, 2}}, true, "1x3 2x1", "3x2"},
                    PourCase{"ExactFit", {{1, 2}}, {{1, 2}}, true, "1x4", "-"},
                    PourCase{"IntoEmptyMovesTheWholeRun", {}, {{2, 3}, {5, 1}}, true, "2x3", "5x1"},
                    PourCase{"OnlyTheTopRunMoves", {}, {{1, 1}, {2, 2}, {1, 1}}, true, "1x1", "2x2 1x1"},
                    PourCase{"ColourMismatch", {{1, 1}}, {{2, 1}}, false, "1x1", "2x1"},
                    PourCase{"FullTarget", {{1, 4}}, {{1, 1}}, false, "1x4", "1x1"},
                    PourCase{"EmptySource", {{1, 1}}, {}, false, "1x1", "-"},
                    PourCase{"BothEmpty", {}, {}, false, "-", "-"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FlaskTest, PourIntoEmptyMovesTheVerySegmentObject) {
  Flask to(Data({}));
  Flask from(Data({{2, 3}, {5, 1}}));
  // The pointer is taken before the pour, since afterwards Last() on the source is already the
  // next run. Equality then proves that the whole run changed owner rather than being copied.
  const auto run = from.Last();
  ASSERT_TRUE(to.TryMergeLastSegments(from));
  EXPECT_EQ(to.Last(), run);
  EXPECT_EQ(to.CurrentSegmentsCount(), 3);
  EXPECT_EQ(from.Last()->colorId, 5);
}

// Colour and free room would both allow this pour, so the refusal has to come from source and
// target being the same flask.
TEST(FlaskTest, PourOntoItselfChangesNothing) {
  Flask flask(Data({{1, 2}}));
  EXPECT_FALSE(flask.TryMergeLastSegments(flask));
  EXPECT_EQ(Dump(flask), "1x2");
}

TEST(FlaskTest, PartialPourReportsTargetFull) {
  Flask to(Data({{1, 2}}));
  Flask from(Data({{1, 3}}));
  ASSERT_TRUE(to.TryMergeLastSegments(from));
  EXPECT_TRUE(to.IsFull());
  EXPECT_EQ(from.Last()->colorId, 1);
  EXPECT_EQ(from.Last()->size, 1);
}

// Completed means empty, or full with a single run. Two runs of one colour do not count, even when
// they fill the flask, because they have not been poured together.
TEST(FlaskTest, CompletedTable) {
  struct Case {
    Runs runs;
    bool completed;
  } cases[] = {
      {{{1, 4}}, true},           // full, one segment
      {{{1, 2}, {1, 2}}, false},  // full of one colour but two segments
      {{}, true},                 // empty
      {{{1, 3}}, false},          // one colour, not full
      {{{1, 2}, {2, 2}}, false},  // full, two colours
      {{{1, 4}, {1, 0}}, true},   // an empty run holds no liquid
  };
  for (const auto& c : cases) {
    Flask flask(Data(c.runs));
    EXPECT_EQ(flask.IsCompleted(), c.completed) << Dump(flask);
  }
}

TEST(FlaskTest, InitializeKeepsTopFirstAndCopies) {
  auto data = Data({{1, 1}, {2, 3}});
  Flask flask(data);
  EXPECT_EQ(flask.Last()->colorId, 1);
  EXPECT_EQ(Dump(flask), "1x1 2x3");
  EXPECT_EQ(flask.CurrentSegmentsCount(), 4);
  EXPECT_EQ(Dump(flask.GetFlaskData().segments), "1x1 2x3");

  // The segments are held by pointer, so copying the list alone would let this write show up in
  // the flask. The text and the pointer check together demand a deep copy.
  data.segments[0]->size = 9;
  EXPECT_EQ(Dump(flask), "1x1 2x3");
  EXPECT_NE(flask.Segments()[0], data.segments[0]);
}

TEST(FlaskTest, EmptyFlaskHasNoLast) {
  Flask flask(Data({}));
  EXPECT_EQ(flask.Last(), nullptr);
  EXPECT_TRUE(flask.IsEmpty());
  EXPECT_FALSE(flask.IsFull());
}

TEST(FlaskTest, IdsCountFromOneAfterReset) {
  // The counter is static and shared by the flasks of the whole process, so the expected ids hold
  // only after a reset.
  Flask::ResetIdCounter();
  Flask a, b, c;
  EXPECT_EQ(a.Id, 1);
  EXPECT_EQ(b.Id, 2);
  EXPECT_EQ(c.Id, 3);

  auto clone = b.Clone();
  EXPECT_EQ(clone->Id, 2);
  Flask restored(42, Data({{1, 1}}));
  EXPECT_EQ(restored.Id, 42);
  // IdCounter holds the last id handed out. A clone and a flask built with an explicit id leave it
  // alone, so it is still 3 and the next new flask gets 4.
  EXPECT_EQ(Flask::IdCounter, 3);
  Flask d;
  EXPECT_EQ(d.Id, 4);
}

TEST(FlaskTest, CloneAndCloneDataAreDeepCopies) {
  Flask source(Data({{1, 2}, {3, 1}}));
  auto clone = source.Clone();
  clone->Segments()[0]->size = 4;
  EXPECT_EQ(Dump(source), "1x2 3x1");

  Flask target(Data({{9, 4}}));
  const int targetId = target.Id;
  target.CloneData(source);
  EXPECT_EQ(target.Id, targetId);
  EXPECT_EQ(Dump(target), "1x2 3x1");
  EXPECT_EQ(target.CurrentSegmentsCount(), 3);
  EXPECT_NE(target.Segments()[0], source.Segments()[0]);

  // Copying from itself must not clear the runs before they have been read.
  target.CloneData(target);
  EXPECT_EQ(Dump(target), "1x2 3x1");
}

TEST(FlaskTest, RemoveAndTakeFromTheTop) {
  Flask flask(Data({{1, 3}, {2, 1}}));
  flask.TakeFromLastSegment(2);
  EXPECT_EQ(Dump(flask), "1x1 2x1");
  EXPECT_EQ(flask.CurrentSegmentsCount(), 2);
  // Asking for more than the top run holds takes that run and stops there: 1 unit goes, and the
  // 2x1 below is untouched.
  flask.TakeFromLastSegment(5);
  EXPECT_EQ(Dump(flask), "2x1");
  flask.RemoveLastSegment();
  EXPECT_TRUE(flask.IsEmpty());
  EXPECT_EQ(flask.Last(), nullptr);
  flask.RemoveLastSegment();
  EXPECT_EQ(flask.CurrentSegmentsCount(), 0);
}

TEST(FlaskTest, RestorableDataCarriesTheId) {
  // Capacity 5 differs from the usual 4, so a default cannot pass for the carried value.
  Flask flask(7, Data({{2, 2}}, 5));
  const auto data = flask.GetRestorableFlaskData();
  EXPECT_EQ(data.id, 7);
  EXPECT_EQ(data.maxSegmentsCount, 5);
  EXPECT_EQ(Dump(data.segments), "2x2");
}

// Counts how often the release hook runs. The using line is needed because overriding
// Dispose(bool) would otherwise hide the public Dispose() of the base.
class CountingDisposable : public BaseClassWithFinalizer {
 public:
  using BaseClassWithFinalizer::Dispose;
  int releases = 0;

 protected:
  void Dispose(bool disposing) override {
    ++releases;
    BaseClassWithFinalizer::Dispose(disposing);
  }
};

TEST(DisposeTest, ReleasesOnce) {
  CountingDisposable object;
  EXPECT_FALSE(object.IsDisposed());
  object.Dispose();
  object.Dispose();
  EXPECT_TRUE(object.IsDisposed());
  EXPECT_EQ(object.releases, 1);

  // A disposed flask also drops its runs, and a second call is harmless.
  Flask flask(Data({{1, 2}}));
  flask.Dispose();
  flask.Dispose();
  EXPECT_TRUE(flask.IsDisposed());
  EXPECT_TRUE(flask.Segments().empty());
}

}  // namespace
}  // namespace Lumivar
