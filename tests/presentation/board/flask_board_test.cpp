// The board's taps, bookkeeping and leaving, through the input path.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/app/frame_loop.h"
#include "engine/core/clock.h"
#include "engine/render/headless_platform.h"
#include "presentation/color_palettes.h"
#include "tests/presentation/board/board_fixture.h"

namespace {

using namespace Lumivar;
using BoardTest::BoardFixture;

// Drives a board only through taps and simulated time, then compares what the views show with what
// the level model holds. Play loads a level from columns listed bottom to top, TapFlask lifts or
// pours, and RunUntil or Frame moves the clock that the animations follow. The model changes on
// the tap itself while the views catch up later, so the tests wait before they read offsets,
// counts or the finished counter. Exit has to come before the next Play when one test loads
// several levels.
class FlaskBoard : public BoardFixture {};

// The rise to 90 and the fall back to 0 each fit in 0.15 s, so both waits end on settled values
// and can be compared exactly.
TEST_F(FlaskBoard, FirstTapLiftsSecondTapOnTheSameFlaskLowersIt) {
  Play({{1, 2}, {2}, {}});
  TapFlask(0);
  EXPECT_EQ(board->SelectedFlask(), &View(0));
  RunUntil(Now() + 0.15);
  EXPECT_FLOAT_EQ(View(0).CurrentSelectionOffsetY(), 90);
  TapFlask(0);
  RunUntil(Now() + 0.15);
  EXPECT_FLOAT_EQ(View(0).CurrentSelectionOffsetY(), 0);
  EXPECT_EQ(board->SelectedFlask(), nullptr);
  EXPECT_EQ(board->AnimationFlasksCount(), 0);
  EXPECT_EQ(Level()->Flasks()[0]->CurrentSegmentsCount(), 2) << "no move was made";
}

// A pour the rule refuses shakes the lifted flask sideways as it sinks back, ending at rest;
// putting the flask down or pouring does not shake it.
TEST_F(FlaskBoard, ARefusedPourShakesTheLiftedFlaskAndNothingElseDoes) {
  // Flask 0 has colour 2 on top. Flask 1 refuses it by colour, flask 2 has a matching top but
  // already holds four units, and flask 3 is empty and takes it.
  const struct {
    const char* name;
    int from, to;
    bool shakes;
  } cases[] = {{"onto another colour", 0, 1, true},
               {"the same colour into a full flask", 0, 2, true},
               {"the same flask again", 0, 0, false},
               {"a pour that is allowed", 0, 3, false}};
  for (const auto& c : cases) {
    Play({{1, 2}, {3}, {1, 1, 1, 2}, {}});
    TapFlask(c.from);
    // Lets the lift finish, so that the second tap starts from a settled flask.
    RunUntil(Now() + 0.2);
    TapFlask(c.to);
    float widest = 0;
    // The shake swings about zero and ends there, so one sample could miss it. The widest offset
    // over 20 frames, about a third of a second, is kept instead.
    for (int frame = 0; frame < 20; ++frame) {
      RunUntil(Now() + 1.0 / 60);
      widest = std::max(widest, std::abs(View(c.from).CurrentShakeOffsetX()));
    }
    if (c.shakes) {
      EXPECT_GT(widest, 8) << c.name;
    } else {
      EXPECT_EQ(widest, 0) << c.name;
    }
    // Long enough for the slowest case, the allowed pour: 0.33 s of flight, 0.4 s for its single
    // unit and 0.4 s back, 1.13 s in all.
    RunUntil(Now() + 2);
    EXPECT_FLOAT_EQ(View(c.from).CurrentShakeOffsetX(), 0) << c.name << ": back at rest";
    EXPECT_FLOAT_EQ(View(c.from).CurrentSelectionOffsetY(), 0) << c.name;
    EXPECT_EQ(board->SelectedFlask(), nullptr) << c.name;
    board->Exit();
  }
}

TEST_F(FlaskBoard, ShowsTheLevelTitleAndEveryRunInItsColour) {
  Play({{1, 2, 2}, {99, 98}, {}});
  const auto* title = scene.Find("StandartBoard/Title/Label")->GetComponent<Engine::Text>();
  EXPECT_EQ(title->text, "Level 12");
  // Views list runs from the top down, the reverse of the columns given to Play: 1, 2, 2 shows a
  // run of two above a run of one.
  EXPECT_EQ(ShownSizes(0), (std::vector<int>{2, 1}));
  EXPECT_EQ(View(0).Segments()[0]->Color(), *UIResources::GetColorById(GameType::Standart, 2));
  // Two units at 72 each.
  EXPECT_FLOAT_EQ(View(0).Segments()[0]->Height(), 144);
  ASSERT_EQ(View(1).Segments().size(), 2u);
  // Flask 1 was given as 99, 98, so its top run is 98. The fallback colour is worked out from the
  // id, which is what keeps two unknown ids distinct.
  EXPECT_EQ(View(1).Segments()[0]->Color().color1, FallbackColor(98)) << "a colour id no palette has";
  EXPECT_NE(View(1).Segments()[0]->Color().color1, View(1).Segments()[1]->Color().color1)
      << "two missing ids are told apart";
  EXPECT_TRUE(View(2).Segments().empty());
}

TEST_F(FlaskBoard, LeavingStoresAnUnfinishedLevelButForgetsAWonOne) {
  Play({{1}, {}});
  board->Exit();
  EXPECT_EQ(levels.saves, 1);
  EXPECT_TRUE(board->FlaskViews().empty());
  // One unit short of solved: pouring flask 1 into flask 0 makes four of colour 1 and wins the
  // level.
  Play({{1, 1, 1}, {1}});
  TapFlask(1);
  TapFlask(0);
  RunUntil(Now() + 2);
  ASSERT_EQ(finished, 1);
  board->Exit();
  // The count stays at the one save made by the first Exit, so leaving the won level added none.
  EXPECT_EQ(levels.saves, 1);
  EXPECT_EQ(board->CurrentLevel(), nullptr);
}

// The model allows a move out of a flask whose incoming pour is still being animated. The views
// must then drop the stale animation state and still end up equal to the model.
TEST_F(FlaskBoard, AMoveFromAFlaskStillReceivingIsShownAtOnceAndCountedBack) {
  Play({{1}, {1}, {}});
  TapFlask(0);
  TapFlask(2);
  // At 0.2 s the giver is still in its 0.33 s flight, so flask 2 holds the unit in the model but
  // not yet on screen.
  RunUntil(Now() + 0.2);
  // Made by code other than the taps: the giver is still being poured into.
  ASSERT_TRUE(Level()->TryMoveWater(Level()->Flasks()[2], Level()->Flasks()[1]));
  EXPECT_EQ(board->AnimationFlasksCount(), 1) << "only the pour in flight is left to come back";
  while (board->AnimationFlasksCount() > 0 && Now() < 5) Frame();
  EXPECT_EQ(board->AnimationFlasksCount(), 0);
  // Expected end: flask 1 holds a run of two and the other two are empty, since the unit from
  // flask 0 went on through flask 2.
  for (int i = 0; i < 3; ++i) {
    std::vector<int> model;
    for (const auto& segment : Level()->Flasks()[static_cast<std::size_t>(i)]->Segments())
      model.push_back(segment->size);
    EXPECT_EQ(ShownSizes(i), model) << "flask " << i << " shows what it holds";
  }
}

// Six units fill this flask, so the unit height has to follow the capacity. The upper bound leaves
// room at the mouth, and the lower one fails if the liquid is shrunk too far.
TEST_F(FlaskBoard, AFlaskOfMoreUnitsKeepsItsLiquidInsideTheGlass) {
  Play({{1, 1, 1, 1, 1, 1}, {}}, 6);
  const auto& view = View(0);
  const float column = view.segmentsContent.Get()->Rect().Size().y;
  EXPECT_LE(view.LiquidHeight(), column * 0.93f);
  EXPECT_GT(view.LiquidHeight(), column * 0.8f);
}

TEST_F(FlaskBoard, ShowsAtOnceUnlessSwitchingGameTypeThenAnimates) {
  Engine::Node& content = *board->flaskContent.Get();
  EXPECT_FLOAT_EQ(content.Rect().localScale.x, UIFlaskGameTypeViewBase::FLASK_CONTENT_HIDE_SCALE_VALUE)
      << "built hidden";
  Play({{1}, {}});
  EXPECT_FLOAT_EQ(content.Rect().localScale.x, 1);
  board->Exit();
  EXPECT_FLOAT_EQ(content.Rect().localScale.x, UIFlaskGameTypeViewBase::FLASK_CONTENT_HIDE_SCALE_VALUE);
  const float hiddenY = content.Rect().Position().y;
  // Set between Exit and the next entry, because it is that entry which has to animate; the
  // earlier one jumped straight to full scale.
  board->SetAnimationTypeAsSwitchModes();
  Play({{1}, {}});
  Frames(6);
  // After six frames the scale must be strictly between hidden and full, which rules out both a
  // jump and an animation that has not started.
  EXPECT_GT(content.Rect().localScale.x, 0.76f);
  EXPECT_LT(content.Rect().localScale.x, 0.99f) << "growing back over the view's animation time";
  RunUntil(Now() + board->animationTime);
  EXPECT_FLOAT_EQ(content.Rect().localScale.x, 1);
  EXPECT_NE(content.Rect().Position().y, hiddenY);
  const auto* title = board->textAnimationCanvasGroup.Get();
  EXPECT_FLOAT_EQ(title->alpha, 1);
}

TEST_F(FlaskBoard, APouringFlaskIgnoresTapsUntilItIsBack) {
  Play({{1}, {}, {}});
  TapFlask(0);
  TapFlask(1);
  // Half a second in, the single unit is being transferred, from 0.33 s to 0.73 s, so flask 0 is
  // still away from its place.
  RunUntil(Now() + 0.5);
  TapFlask(0);
  EXPECT_EQ(board->SelectedFlask(), nullptr);
  while (board->AnimationFlasksCount() > 0 && Now() < 5) Frame();
  TapFlask(1);
  EXPECT_EQ(board->SelectedFlask(), &View(1));
}

TEST_F(FlaskBoard, APourThroughTheFrameLoopFromWindowTaps) {
  Engine::HeadlessPlatform platform(540, 960);
  Engine::ManualMonotonicClock clock;
  Engine::FrameLoop loop(scene, platform, clock);
  // Connects platform events to the scene's input system, as the fixture's direct taps do not pass
  // through the loop. The handle stays in scope for the whole test.
  auto input = loop.OnPlatformEvent.Attach([&](const Engine::PlatformEvent& event) {
    scene.System<Engine::InputSystem>().HandleEvent(event, platform.Width(), platform.Height());
  });
  Play({{1, 1}, {1, 1}, {}});
  const auto scaler = Engine::CanvasScaler::Fit(platform.Width(), platform.Height());
  for (int index : {0, 1}) {
    // Taps are injected in window pixels, so the flask's centre on the canvas is converted with
    // the same fit for a 540 by 960 window.
    const Engine::Point pixel = scaler.ToScreen(CentreOf(*View(index).GetNode()));
    platform.InjectTap(pixel.x, pixel.y);
    // A frame after each injected tap lets the lift be handled before the pour is asked for.
    loop.RunFrames(1);
  }
  EXPECT_EQ(board->AnimationFlasksCount(), 1);
  // Flight, two units at 0.4 s each, the return, and 0.1 s to spare.
  loop.RunFor(0.33 + 0.8 + 0.4 + 0.1);
  EXPECT_EQ(board->AnimationFlasksCount(), 0);
  EXPECT_EQ(finished, 1) << "the won level is reported once the pouring flask is back";
}

TEST_F(FlaskBoard, TapsOnAHiddenBoardDoNothing) {
  Play({{1}, {}});
  board->Exit();
  Frame();
  Play({{1}, {}});
  // Hidden rather than left, so it is the hiding that must stop the tap.
  board->Hide();
  TapFlask(0);
  EXPECT_EQ(board->SelectedFlask(), nullptr);
}

}  // namespace

namespace {

// The name becomes the test's suffix, so it must be unique and made of letters, digits or
// underscores.
struct WonOnLoad {
  const char* name;
  BoardTest::Columns columns;
};

class FlaskBoardWonOnLoad : public BoardFixture, public ::testing::WithParamInterface<WonOnLoad> {};

// No move is left to finish a level that is won as it loads: the load itself reports it, once.
TEST_P(FlaskBoardWonOnLoad, ReportsTheLevelFinishedOnLoad) {
  Play(GetParam().columns);
  EXPECT_EQ(finished, 1);
  EXPECT_TRUE(board->IsLevelFinished());
  RunUntil(Now() + 1);
  EXPECT_EQ(finished, 1);
  // Reload builds the same won level again, which could look like a second win if the report were
  // not tied to the load.
  Level()->Reload();
  Frame();
  EXPECT_EQ(finished, 1) << "a rebuild of the same level reports nothing more";
}

// Covers a full flask of one colour, an empty list in which nothing is left unsolved, and an empty
// flask standing between solved ones.
INSTANTIATE_TEST_SUITE_P(Board, FlaskBoardWonOnLoad,
                         ::testing::Values(WonOnLoad{"OneSolvedFlask", {{3, 3, 3, 3}}}, WonOnLoad{"NoFlasks", {}},
                                           WonOnLoad{"SolvedAndEmpty", {{2, 2, 2, 2}, {}, {5, 5, 5, 5}}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
