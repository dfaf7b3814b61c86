// The pour on its timeline, through taps on the board: flight and first tilt, the pouring
// tilt with the transfer and the stream, the return; concurrent pours and the solved effect.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/tween_manager.h"
#include "tests/presentation/board/board_fixture.h"

namespace {

using namespace Lumivar;
using BoardTest::BoardFixture;

// Follows pours along their timeline and checks tilt, liquid heights, parenting and counters at
// chosen moments. A pour takes 0.33 s of flight, 0.4 s for each unit moved and 0.4 s to return,
// and the tests sample just before or after those limits. The board's animation count covers a
// giver until it is home, while a receiver's affects count covers the pours still aimed at it. The
// last suite rebuilds the level in the middle of two pours and checks that nothing of them
// survives.
class FlaskPour : public BoardFixture {
 protected:
  // The part that lifts, tilts and flies. The view's own node stays on the board, which is why the
  // two are told apart here.
  Engine::Node& Body(int index) { return *View(index).animTransform.Get(); }
  // Segment 0 is the top run. The checked access throws when the view has no such run, rather than
  // reading past the end.
  float SegmentHeight(int flask, int segment = 0) { return View(flask).Segments().at(segment)->Height(); }
  // During a pour the body is moved under the animation layer, so its parent tells whether it is
  // back home.
  bool InBoard(int index) { return Body(index).Parent() == View(index).GetNode(); }
  // How far the giver leans; which way is the pour's choice of the side with room.
  float Angle(int index) { return std::fabs(View(index).Tilt()); }
};

TEST_F(FlaskPour, ThreeUnitRunIntoAnEmptyFlaskFollowsTheTimeline) {
  Play({{1, 1, 1}, {}, {2, 2, 2, 2}});
  // Read before the first tap, while the flask is neither lifted nor moved, so it can serve as the
  // place to return to.
  const Engine::Vec2 rest = Body(0).Rect().Position();
  const float start = static_cast<float>(Now());
  TapFlask(0);
  TapFlask(1);
  ASSERT_EQ(board->AnimationFlasksCount(), 1);
  EXPECT_TRUE(View(0).IsLockedBySelf());
  EXPECT_EQ(View(1).AffectsCount(), 1);
  EXPECT_FALSE(InBoard(0)) << "the giver draws in the animation layer";
  ASSERT_EQ(View(1).Segments().size(), 1u) << "the receiver gets an empty segment view to fill";
  EXPECT_FLOAT_EQ(SegmentHeight(1), 0);

  RunUntil(start + 0.33);
  EXPECT_NEAR(Angle(0), 55, 1) << "first tilt for three units shown";
  // The giver stops beside the receiver at an offset that depends on its own tilt. The wide
  // tolerance of 20 leaves room for where the frame falls.
  const Engine::Vec2 target = Body(1).Rect().Position() + View(0).CalculatedOffsetMovePosition() * 1.1f;
  EXPECT_NEAR(Distance(Body(0).Rect().Position(), target), 0, 20);

  // Half of the 1.2 s transfer. The tilt must lie between its first angle of 55 and its last of
  // 95, and the new run between empty and three units of 72, which is 216.
  RunUntil(start + 0.33 + 0.6);
  EXPECT_GT(Angle(0), 56);
  EXPECT_LT(Angle(0), 95);
  EXPECT_GT(SegmentHeight(1), 20);
  EXPECT_LT(SegmentHeight(1), 216);
  ASSERT_NE(View(0).WaterLine(), nullptr);
  EXPECT_TRUE(View(0).WaterLine()->IsEnabled()) << "the stream joins the flasks while liquid moves";

  // Sampled 0.04 s before the transfer ends, because the giver starts to turn upright as soon as
  // it is over.
  RunUntil(start + 0.33 + 1.2 - 0.04);
  EXPECT_NEAR(Angle(0), 95, 0.5) << "pouring tilt with the giver left empty";
  RunUntil(start + 0.33 + 1.2 + 0.02);
  EXPECT_FLOAT_EQ(SegmentHeight(1), 216);
  EXPECT_TRUE(View(0).Segments().empty()) << "the emptied segment view is destroyed";
  EXPECT_FALSE(View(0).WaterLine()->IsEnabled());
  EXPECT_TRUE(InBoard(1)) << "the receiver's body is back in its place";
  EXPECT_EQ(board->AnimationFlasksCount(), 1) << "still flying back";

  RunUntil(start + 0.33 + 1.2 + 0.4 + 0.05);
  EXPECT_EQ(board->AnimationFlasksCount(), 0);
  EXPECT_TRUE(InBoard(0));
  EXPECT_FALSE(View(0).IsLockedBySelf());
  EXPECT_FLOAT_EQ(View(0).Tilt(), 0);
  EXPECT_NEAR(Distance(Body(0).Rect().Position(), rest), 0, 0.5);
}

TEST_F(FlaskPour, ARunThatDoesNotFitLeavesItsRestInTheGiver) {
  // The receiver holds two of four units, so of the run of three only two move. The transfer takes
  // 0.8 s instead of 1.2 s.
  Play({{1, 1, 1}, {2, 1}, {2, 2}});
  const double start = Now();
  TapFlask(0);
  TapFlask(1);
  RunUntil(start + 0.33);
  EXPECT_NEAR(Angle(0), 55, 1);
  RunUntil(start + 0.33 + 0.8 - 0.04);
  // The last angle depends on what stays behind: 80 with one unit left, against 95 for an emptied
  // giver.
  EXPECT_NEAR(Angle(0), 80, 0.5) << "pouring tilt with one unit left";
  RunUntil(start + 0.33 + 0.8 + 0.02);
  EXPECT_EQ(ShownSizes(0), std::vector<int>{1}) << "a one-unit view of that colour stays";
  EXPECT_FLOAT_EQ(SegmentHeight(0), 72);
  EXPECT_EQ(ShownSizes(1), (std::vector<int>{3, 1}));
  EXPECT_FLOAT_EQ(SegmentHeight(1), 3 * 72) << "the receiver's top run grew by two units over 0.8 s";
}

TEST_F(FlaskPour, ARefusedPourOnlyLowersTheSelectedFlask) {
  // The receiver differs in colour and is also full, so nothing can move and the lifted flask must
  // sink back without a flight.
  Play({{1}, {2, 2, 2, 2}});
  TapFlask(0);
  RunUntil(Now() + 0.2);
  EXPECT_FLOAT_EQ(View(0).CurrentSelectionOffsetY(), 90);
  TapFlask(1);
  RunUntil(Now() + 0.2);
  EXPECT_EQ(board->AnimationFlasksCount(), 0);
  EXPECT_FLOAT_EQ(View(0).CurrentSelectionOffsetY(), 0);
  EXPECT_EQ(board->SelectedFlask(), nullptr);
  EXPECT_EQ(Level()->Flasks()[0]->CurrentSegmentsCount(), 1);
}

TEST_F(FlaskPour, TwoPoursInFlightFinishTheLevelOnceAfterTheLastReturns) {
  Play({{1, 1}, {1, 1}, {2, 2}, {2, 2}});
  TapFlask(0);
  TapFlask(1);
  // The 0.3 s between the pours makes them return at different times, which the loops below need
  // to tell the first return from the last.
  RunUntil(Now() + 0.3);
  TapFlask(2);
  TapFlask(3);
  EXPECT_EQ(board->AnimationFlasksCount(), 2);
  ASSERT_TRUE(Level()->IsLevelFinished()) << "the model is won at once";
  double firstBack = 0;
  while (board->AnimationFlasksCount() == 2 && Now() < 5) Frame();
  firstBack = Now();
  EXPECT_EQ(finished, 0) << "not while the second pour is in flight";
  EXPECT_TRUE(View(1).IsCompleted());
  while (board->AnimationFlasksCount() > 0 && Now() < 5) Frame();
  EXPECT_GT(Now(), firstBack);
  EXPECT_EQ(finished, 1);
  RunUntil(Now() + 1);
  EXPECT_EQ(finished, 1) << "reported once";
}

TEST_F(FlaskPour, TwoPoursIntoOneReceiverRunTheSolvedCheckOnlyAtTheLast) {
  // Two single units fill the receiver from two to four. The model is full after the second tap,
  // yet the view may complete only when both streams have ended.
  Play({{1, 1}, {1}, {1}, {2, 2, 2, 2}, {}});
  int completed = 0;
  // The event is static and so not bound to this board. The handler writes to a local variable, so
  // the subscription must not outlive the test.
  auto sub = UIFlask::OnFlaskCompleted.Attach([&](UIFlask&) { ++completed; });
  TapFlask(1);
  TapFlask(0);
  RunUntil(Now() + 0.1);
  TapFlask(2);
  TapFlask(0);
  EXPECT_EQ(View(0).AffectsCount(), 2);
  while (View(0).AffectsCount() == 2 && Now() < 5) Frame();
  EXPECT_EQ(completed, 0) << "the first pour to end leaves the check to the last";
  while (View(0).AffectsCount() > 0 && Now() < 5) Frame();
  EXPECT_EQ(completed, 1);
  EXPECT_TRUE(View(0).IsCompleted());
  RunUntil(Now() + 1);
  TapFlask(0);
  EXPECT_EQ(board->SelectedFlask(), nullptr) << "a completed flask ignores taps";
}

TEST_F(FlaskPour, AReceivingFlaskCannotBeLiftedButTakesASecondPour) {
  Play({{1}, {1}, {1}, {}});
  TapFlask(0);
  TapFlask(3);
  // Inside the transfer, which runs from 0.33 s to 0.73 s.
  RunUntil(Now() + 0.4);
  TapFlask(3);
  EXPECT_EQ(board->SelectedFlask(), nullptr) << "a flask being poured into is not lifted";
  TapFlask(1);
  TapFlask(3);
  EXPECT_EQ(board->AnimationFlasksCount(), 2);
  EXPECT_EQ(View(3).AffectsCount(), 2);
}

TEST_F(FlaskPour, TappingTheReceiverBeforeTheRiseEndsReturnsToTheTrueRest) {
  Play({{1}, {}});
  const Engine::Vec2 rest = Body(0).Rect().Position();
  TapFlask(0);
  // Three frames are about 0.05 s, so the lift is still under way when the receiver is tapped. If
  // the pour took the flask's current height as its rest, it would come home too high.
  Frames(3);
  EXPECT_GT(View(0).CurrentSelectionOffsetY(), 0);
  EXPECT_LT(View(0).CurrentSelectionOffsetY(), 90);
  TapFlask(1);
  while (board->AnimationFlasksCount() > 0 && Now() < 5) Frame();
  EXPECT_NEAR(Distance(Body(0).Rect().Position(), rest), 0, 0.5);
  EXPECT_FLOAT_EQ(View(0).CurrentSelectionOffsetY(), 0);
}

// A plain function pointer is enough because the actions capture nothing; each gets the running
// level as its argument.
struct Rebuild {
  const char* name;
  void (*act)(Level&);
};

class FlaskPourRebuild : public FlaskPour, public ::testing::WithParamInterface<Rebuild> {};

TEST_P(FlaskPourRebuild, AbandonsThePoursInFlight) {
  Play({{1, 2}, {2}, {1}, {}});
  TapFlask(0);
  TapFlask(1);
  RunUntil(Now() + 0.2);
  TapFlask(2);
  TapFlask(3);
  ASSERT_EQ(board->AnimationFlasksCount(), 2);
  // The first pour is now 0.7 s old and the second 0.5 s, so both are in the middle of moving
  // their single unit when the rebuild strikes.
  RunUntil(Now() + 0.5);
  GetParam().act(*Level());
  // Checked without running a frame: the rebuild itself has to clear the count and the selection.
  EXPECT_EQ(board->AnimationFlasksCount(), 0);
  EXPECT_EQ(board->SelectedFlask(), nullptr);
  // Longer than either pour had left, so an animation that was still alive would have reported by
  // now.
  RunUntil(Now() + 2);
  EXPECT_EQ(board->AnimationFlasksCount(), 0) << "discarded views report nothing";
  EXPECT_EQ(finished, 0);
  for (int i = 0; i < 4; ++i) {
    EXPECT_FALSE(View(i).IsLockedBySelf());
    EXPECT_EQ(View(i).AffectsCount(), 0);
  }
  // Each view keeps one stream in the layer. A body left behind by an abandoned pour would make
  // the number larger, and comparing with the view count also allows for the added flask.
  EXPECT_EQ(scene.Find("StandartBoard/FlaskAnimationLayer")->Children().size(), board->FlaskViews().size())
      << "only the new views' streams are left in the animation layer";
  TapFlask(0);
  EXPECT_EQ(board->SelectedFlask(), &View(0)) << "the first tap after a rebuild selects";
}

INSTANTIATE_TEST_SUITE_P(Board, FlaskPourRebuild,
                         ::testing::Values(Rebuild{"Undo", [](Level& l) { ASSERT_TRUE(l.TryUndoStep()); }},
                                           Rebuild{"Restart", [](Level& l) { l.Reload(); }},
                                           Rebuild{"ExtraFlask",
                                                   [](Level& l) {
                                                     // Has to come first, as the add is asserted to
                                                     // succeed.
                                                     l.SetExtraFlasksAvailable();
                                                     ASSERT_TRUE(l.TryAddExtraFlask());
                                                   }}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
