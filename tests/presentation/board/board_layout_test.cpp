// Layout of any count of flasks (and each with its extra flask): rows from the alignment
// settings or made for the count, flasks inside the safe area, raised ones included, scaled
// down when they must be, and never overlapping.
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
  void ExpectFits(int count, float smallest = 110) {
    const auto views = board->FlaskViews();
    ASSERT_EQ(static_cast<int>(views.size()), count);
    const Engine::Rect safe = Prefabs::BOARD_SAFE_AREA;
    for (std::size_t i = 0; i < views.size(); ++i) {
      const Engine::Rect a = Footprint(*views[i]);
      EXPECT_GE(a.x, safe.x + 20) << count << " flasks, flask " << i;
      EXPECT_LE(a.x + a.width, safe.x + safe.width - 20) << count << " flasks, flask " << i;
      EXPECT_GE(a.y, safe.y) << count << " flasks, flask " << i;
      EXPECT_LE(a.y + a.height, safe.y + safe.height) << count << " flasks, flask " << i;
      EXPECT_GE(a.width, smallest) << "flasks stay large enough to tap: " << count;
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

// Counts no entry is authored for get rows of their own, whatever was played before: one
// large flask, or many smaller ones in a few rows, all inside the safe area.
TEST_F(BoardLayout, ACountWithoutAnEntryGetsRowsMadeForIt) {
  struct Case {
    int count;
    std::size_t rows;
    float smallest;
  } cases[] = {{1, 1, 150}, {17, 3, 110}, {20, 3, 110}, {24, 3, 100}, {30, 4, 70}, {40, 4, 60}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    Play(Columns(2, std::vector<int>{1}));
    board->Exit();
    Frame();
    Play(Columns(static_cast<std::size_t>(c.count), std::vector<int>{1}));
    EXPECT_EQ(board->Rows().size(), c.rows);
    ExpectFits(c.count, c.smallest);
    Level()->SetExtraFlasksAvailable();
    ASSERT_TRUE(Level()->TryAddExtraFlask());
    ExpectFits(c.count + 1, c.smallest * 0.85f);
    board->Exit();
    Frame();
  }
}

// The safe area is one rectangle: inset it (room for a banner below) and every board still
// fits, its flasks scaled down as far as they must be.
TEST_F(BoardLayout, AnInsetSafeAreaScalesTheFlasksDownToFit) {
  Engine::Node& content = *board->flaskContent.Get();
  Engine::Rect inset = Prefabs::BOARD_SAFE_AREA;
  inset.y += 400;
  inset.height -= 400;
  board->SetSafeArea(inset);
  for (int count : {4, 8, 12, 16}) {
    SCOPED_TRACE(count);
    Play(Columns(static_cast<std::size_t>(count), std::vector<int>{1}));
    const Engine::Rect safe = content.Rect().WorldRect();
    EXPECT_NEAR(safe.y, inset.y, 0.5f);
    EXPECT_NEAR(safe.height, inset.height, 0.5f);
    for (UIFlask* view : board->FlaskViews()) {
      const Engine::Rect a = Footprint(*view);
      EXPECT_GE(a.y, safe.y - 0.5f);
      EXPECT_LE(a.y + a.height, safe.y + safe.height + 0.5f);
    }
    board->Exit();
    Frame();
  }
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
