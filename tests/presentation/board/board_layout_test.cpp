// Layout of 2..16 flasks (and each with its extra flask): rows from the alignment settings,
// flasks inside the safe area, raised ones included, and never overlapping.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/presentation/board/board_fixture.h"

namespace {

using namespace Lumivar;
using BoardTest::BoardFixture;
using BoardTest::Columns;

class BoardLayout : public BoardFixture {
 protected:
  // The canvas rectangle a flask may occupy: its glass, raised as far as selection lifts it.
  Engine::Rect Footprint(UIFlask& view) {
    Engine::Rect rect = view.animTransform.Get()->Rect().WorldRect();
    rect.height += view.selectAdditionPosY * view.GetNode()->Rect().LossyScale().y;
    return rect;
  }
  void ExpectFits(int count) {
    const auto views = board->FlaskViews();
    ASSERT_EQ(static_cast<int>(views.size()), count);
    const Engine::Rect safe = Prefabs::BOARD_SAFE_AREA;
    for (std::size_t i = 0; i < views.size(); ++i) {
      const Engine::Rect a = Footprint(*views[i]);
      EXPECT_GE(a.x, safe.x + 20) << count << " flasks, flask " << i;
      EXPECT_LE(a.x + a.width, safe.x + safe.width - 20) << count << " flasks, flask " << i;
      EXPECT_GE(a.y, safe.y) << count << " flasks, flask " << i;
      EXPECT_LE(a.y + a.height, safe.y + safe.height) << count << " flasks, flask " << i;
      EXPECT_GE(a.width, 110) << "flasks stay large enough to tap: " << count;
      for (std::size_t j = i + 1; j < views.size(); ++j) {
        const Engine::Rect b = Footprint(*views[j]);
        const bool apart =
            a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
        EXPECT_TRUE(apart) << count << " flasks: " << i << " and " << j << " overlap";
      }
    }
  }
};

TEST_F(BoardLayout, EveryBoardFromTwoToSixteenFlasksFitsWithAndWithoutItsExtraFlask) {
  for (int count = 2; count <= 16; ++count) {
    Play(Columns(static_cast<std::size_t>(count), std::vector<int>{1}));
    ASSERT_TRUE(board->CurrentSettings());
    EXPECT_EQ(board->CurrentSettings()->FlasksCount, count);
    ExpectFits(count);
    Level()->SetExtraFlasksAvailable();
    ASSERT_TRUE(Level()->TryAddExtraFlask());
    EXPECT_EQ(board->CurrentSettings()->FlasksCount, count < 16 ? count + 1 : count)
        << "its own entry, else found through FlasksCount + 1";
    ExpectFits(count + 1);
    board->Exit();
    Frame();
  }
}

TEST_F(BoardLayout, SevenFlasksInTwoRowsAndTheExtraFlaskJoinsTheSecond) {
  Play(Columns(7, std::vector<int>{1}));
  ASSERT_EQ(board->Rows().size(), 2u);
  EXPECT_EQ(board->Rows()[0]->ChildCount(), 4u);
  EXPECT_EQ(board->Rows()[1]->ChildCount(), 3u);
  const auto settings = *board->CurrentSettings();
  EXPECT_FLOAT_EQ(board->Rows()[1]->GetComponent<Engine::HorizontalLayoutGroup>()->spacing,
                  static_cast<float>(settings.CellSpacing));
  Level()->SetExtraFlasksAvailable();
  ASSERT_TRUE(Level()->TryAddExtraFlask());
  ASSERT_EQ(board->Rows().size(), 2u);
  EXPECT_EQ(board->Rows()[1]->ChildCount(), 4u);
  EXPECT_FLOAT_EQ(board->Rows()[1]->GetComponent<Engine::HorizontalLayoutGroup>()->spacing,
                  static_cast<float>(settings.ExtraCellSpacing));
}

TEST_F(BoardLayout, ACountWithoutAnEntryKeepsThePreviousLayoutOrTakesTheLast) {
  board->flaskDisplaySettings = {{4, {}, 4, 80, 40, 1}, {8, {}, 4, 80, 40, 0.9f}};
  Play(Columns(6, std::vector<int>{1}));
  EXPECT_EQ(board->CurrentSettings()->FlasksCount, 8) << "none yet: the last entry";
  board->Exit();
  Play(Columns(4, std::vector<int>{1}));
  board->Exit();
  Play(Columns(6, std::vector<int>{1}));
  EXPECT_EQ(board->CurrentSettings()->FlasksCount, 4) << "the previous entry stays";
}

// The giver's glass over the whole pour, tilts included, as the canvas sees it.
struct Reach {
  float left = 1e9f, right = -1e9f, top = -1e9f;
  void Add(const Engine::Rect& r) {
    left = std::min(left, r.x);
    right = std::max(right, r.x + r.width);
    top = std::max(top, r.y + r.height);
  }
};

class PourReach : public BoardLayout {
 protected:
  // Pours one unit (the steepest tilt) from `giver` into `receiver` and follows the giver's
  // glass frame by frame until it is back.
  // An animated entry (a game type switch) loads the level while the flask area grows in.
  Reach Pour(int count, int giver, int receiver, bool animatedEntry = false) {
    Columns columns(static_cast<std::size_t>(count));
    columns[static_cast<std::size_t>(giver)] = {1};
    if (animatedEntry) board->SetAnimationTypeAsSwitchModes();
    Play(columns);
    RunUntil(Now() + board->animationTime * 2);
    TapFlask(giver);
    TapFlask(receiver);
    Reach reach;
    EXPECT_EQ(board->AnimationFlasksCount(), 1) << count << " flasks, from " << giver << " into " << receiver;
    while (board->AnimationFlasksCount() > 0 && Now() < 600) {
      Frame();
      reach.Add(View(giver).animTransform.Get()->Rect().WorldRect());
    }
    board->Exit();
    Frame();
    return reach;
  }
  void ExpectOnScreen(const Reach& reach, int count, int receiver) {
    EXPECT_GE(reach.left, 0) << count << " flasks, into " << receiver;
    EXPECT_LE(reach.right, Engine::RectTransform::CANVAS_WIDTH) << count << " flasks, into " << receiver;
    EXPECT_LE(reach.top, Engine::RectTransform::CANVAS_HEIGHT) << count << " flasks, into " << receiver;
  }
};

TEST_F(PourReach, PouringIntoTheRightmostFlaskOfTheTopRowStaysOnScreenOnEveryBoard) {
  for (int count = 2; count <= 16; ++count) {
    Play(Columns(static_cast<std::size_t>(count), std::vector<int>{1}));
    const int rightmost = static_cast<int>(board->Rows().front()->ChildCount()) - 1;
    board->Exit();
    Frame();
    for (bool animatedEntry : {false, true}) {
      SCOPED_TRACE(animatedEntry ? "entered by a game type switch" : "entered");
      ExpectOnScreen(Pour(count, 0, rightmost, animatedEntry), count, rightmost);
    }
  }
}

TEST_F(PourReach, APouringFlaskStaysOnScreenWhicheverFlaskItPoursInto) {
  for (int count : {2, 3, 5, 10, 16}) {
    for (int receiver = 0; receiver < count; ++receiver)
      ExpectOnScreen(Pour(count, receiver == 0 ? 1 : 0, receiver), count, receiver);
  }
}

}  // namespace
