/*
 * Checks how a node's rectangle turns anchors, pivot, offset, size, scale and rotation into world
 * coordinates. The canvas is 1080 x 1920 with its origin at the bottom left and y going up, so the
 * expected numbers can be worked out by hand. A test builds a short chain of nodes in the
 * fixture's scene, sets their rectangles and reads back world values. Two tests compare corners
 * before and after a change that must not move them.
 */
#include <gtest/gtest.h>

#include "engine/scene/scene.h"

using Engine::Node;
using Engine::Vec2;

namespace {

void ExpectNear(Vec2 actual, Vec2 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f);
  EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

class RectTransformTest : public ::testing::Test {
 protected:
  Engine::Scene scene;
};

TEST_F(RectTransformTest, CanvasIsThePortraitReference) {
  auto r = scene.Root().Rect().WorldRect();
  EXPECT_EQ(r, (Engine::Rect{0, 0, 1080, 1920}));
}

struct LayoutCase {
  // Becomes the end of the test's name, so it must be unique in the table and hold only letters,
  // digits or underscores.
  const char* name;
  Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  Engine::Rect expectedWorld;
};

class RectLayoutTest : public RectTransformTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(RectLayoutTest, WorldRectFollowsAnchorsPivotAndSize) {
  const auto& c = GetParam();
  Node& panel = scene.CreateNode("Panel");  // 1000 x 1000 in the middle of the canvas
  panel.Rect().SetFixed({0.5f, 0.5f}, {1000, 1000});
  auto& rt = panel.AddChild("Item").Rect();
  rt.anchorMin = c.anchorMin;
  rt.anchorMax = c.anchorMax;
  rt.pivot = c.pivot;
  rt.anchoredPosition = c.anchoredPosition;
  // Added to the span between the anchors: in "Stretched" that span is 1000 x 1000, so {-100,
  // -200} gives 900 x 800 centred at (540, 960), with its corner at (90, 560).
  rt.sizeDelta = c.sizeDelta;
  auto world = rt.WorldRect();
  EXPECT_NEAR(world.x, c.expectedWorld.x, 1e-3f);
  EXPECT_NEAR(world.y, c.expectedWorld.y, 1e-3f);
  EXPECT_NEAR(world.width, c.expectedWorld.width, 1e-3f);
  EXPECT_NEAR(world.height, c.expectedWorld.height, 1e-3f);
}

// The panel spans x 40..1040, y 460..1460.
INSTANTIATE_TEST_SUITE_P(
    Table, RectLayoutTest,
    ::testing::Values(
        LayoutCase{"Centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {490, 935, 100, 50}},
        LayoutCase{"BottomLeftPivotMoved", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {50, 480, 100, 50}},
        LayoutCase{"TopCentrePivot", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -5}, {200, 100}, {440, 1355, 200, 100}},
        LayoutCase{"Stretched", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -200}, {90, 560, 900, 800}},
        LayoutCase{"StretchedHorizontally", {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 60}, {40, 930, 1000, 60}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RectTransformTest, StretchWithInsets) {
  auto& rt = scene.CreateNode("Padded").Rect();
  rt.pivot = {0.25f, 0.75f};
  // Left, right, bottom, top: 1080 - 10 - 20 = 1050 wide and 1920 - 30 - 40 = 1850 high. The
  // off-centre pivot set before must not shift the result.
  rt.SetStretch(10, 20, 30, 40);
  EXPECT_EQ(rt.WorldRect(), (Engine::Rect{10, 30, 1050, 1850}));
}

TEST_F(RectTransformTest, RotationAndScaleAboutThePivotThroughTheChain) {
  Node& parent = scene.CreateNode("Parent");
  parent.Rect().SetFixed({0, 0}, {200, 200}, {500, 500});  // centre at (500, 500)
  parent.Rect().localScale = {2, 2};
  Node& child = parent.AddChild("Child");
  child.Rect().SetFixed({0.5f, 0.5f}, {20, 10}, {50, 0});
  child.Rect().rotation = 90;
  // The offset of 50 is measured in the parent's units, so its scale of 2 puts the child 100 right
  // of the parent's centre.
  ExpectNear(child.Rect().Position(), {600, 500});
  auto corners = child.Rect().WorldCorners();  // 20 x 10 scaled by 2, turned a quarter
  ExpectNear(corners[0], {610, 480});          // bottom-left
  ExpectNear(corners[2], {590, 520});          // top-right
  EXPECT_NEAR(child.Rect().WorldRotation(), 90, 1e-4f);
  ExpectNear(child.Rect().LossyScale(), {2, 2});
  // Turned, the child covers x 590..610 and y 480..520. Without the rotation it would cover
  // 580..620 by 490..510, and both answers would be reversed.
  EXPECT_TRUE(child.Rect().ContainsWorldPoint({605, 515}));
  EXPECT_FALSE(child.Rect().ContainsWorldPoint({615, 500}));
}

TEST_F(RectTransformTest, SetPositionAndPivotChangeKeepTheRectOnScreen) {
  Node& parent = scene.CreateNode("Parent");
  parent.Rect().SetFixed({0.5f, 0.5f}, {300, 300}, {100, 0});
  parent.Rect().rotation = 30;
  Node& flask = parent.AddChild("Flask");
  flask.Rect().SetFixed({0.5f, 0}, {80, 240}, {0, 20});
  flask.Rect().rotation = 15;

  flask.Rect().SetPosition({700, 1200});
  ExpectNear(flask.Rect().Position(), {700, 1200});

  auto before = flask.Rect().WorldCorners();
  // A new pivot moves the point that position and rotation refer to, so the anchored position has
  // to change with it for the corners to stay.
  flask.Rect().SetPivotKeepingPlace({0.8f, 1});
  auto after = flask.Rect().WorldCorners();
  for (int i = 0; i < 4; ++i) ExpectNear(after[i], before[i]);
  EXPECT_EQ(flask.Rect().pivot, (Vec2{0.8f, 1}));
}

TEST_F(RectTransformTest, ReparentKeepingTheWorldPlace) {
  Node& board = scene.CreateNode("Board");
  board.Rect().SetFixed({0.5f, 0.5f}, {800, 600}, {0, -200});
  board.Rect().localScale = {0.5f, 0.5f};
  board.Rect().rotation = 10;
  Node& layer = scene.CreateNode("Animation");
  layer.Rect().SetStretch();
  Node& flask = board.AddChild("Flask");
  flask.Rect().SetFixed({0, 0}, {80, 240}, {120, 60});
  auto before = flask.Rect().WorldCorners();

  // The layer is neither turned nor scaled, so the flask itself must take over the board's 10
  // degrees and half size.
  flask.SetParent(layer, -1, true);
  auto after = flask.Rect().WorldCorners();
  for (int i = 0; i < 4; ++i) ExpectNear(after[i], before[i]);
  EXPECT_NEAR(flask.Rect().rotation, 10, 1e-4f);
  ExpectNear(flask.Rect().localScale, {0.5f, 0.5f});

  // Added while the flask is away, so index 0 below shows insertion ahead of a sibling; appending
  // would give 1.
  board.AddChild("Neighbour");
  flask.SetParent(board, 0, true);  // back in its place in the board
  ExpectNear(flask.Rect().anchoredPosition, {120, 60});
  ExpectNear(flask.Rect().localScale, {1, 1});
  EXPECT_NEAR(flask.Rect().rotation, 0, 1e-4f);
  EXPECT_EQ(flask.SiblingIndex(), 0u);
}

}  // namespace
