/*
 * Places child boxes with the horizontal and vertical layout groups and compares their canvas
 * rectangles with sums worked out by hand. Children are laid out in the order they were created,
 * and y grows upwards, so a rectangle's y is its bottom edge. SetLayoutNow gives a result without
 * running a frame; one test runs frames instead to see the layout follow its children.
 */
#include "engine/ui/layout_group.h"

#include <gtest/gtest.h>

#include "engine/scene/scene.h"

namespace {

using namespace Engine;

// A 1000 x 400 group at the canvas's bottom-left corner, so local and canvas units agree.
class Row : public ::testing::Test {
 protected:
  Row() : group(scene.CreateNode("Row")) { group.Rect().SetFixed({0, 0}, {1000, 400}, {500, 200}); }
  Node& AddChild(Vec2 size, Vec2 pivot = {0.5f, 0.5f}) {
    Node& child = scene.CreateNode("Cell", &group);
    child.Rect().pivot = pivot;
    child.Rect().sizeDelta = size;
    return child;
  }
  // Canvas rectangle of a child.
  static Rect Box(const Node& n) { return n.Rect().WorldRect(); }

  Scene scene;
  Node& group;
};

TEST_F(Row, PlacesChildrenWithPaddingSpacingAndAlignment) {
  struct Case {
    const char* name;
    ChildAlignment alignment;
    // For middle center the first box starts at 30 + 330 = 360 with its bottom at 10 + 125 = 135;
    // for lower right it starts at 690.
    float firstX, y;  // left edge of the first child, bottom edge of every child
  } cases[] = {
      // children 100 + 150 wide with 20 spacing = 270; padded area x 30..960, y 10..360 (height 350)
      {"upper left", ChildAlignment::UpperLeft, 30, 360 - 100},
      {"middle center", ChildAlignment::MiddleCenter, 30 + (930 - 270) / 2.0f, 10 + (350 - 100) / 2.0f},
      {"lower right", ChildAlignment::LowerRight, 960 - 270, 10},
  };
  for (const auto& c : cases) {
    Scene local;
    Node& row = local.CreateNode("Row");
    row.Rect().SetFixed({0, 0}, {1000, 400}, {500, 200});
    auto& layout = row.AddComponent<HorizontalLayoutGroup>();
    // Left is 30, bottom is 10, and right and top are both 40.
    layout.padding = {30, 40, 40, 10};
    layout.spacing = 20;
    layout.childAlignment = c.alignment;
    Node& a = local.CreateNode("A", &row);
    a.Rect().sizeDelta = {100, 100};
    Node& b = local.CreateNode("B", &row);
    b.Rect().sizeDelta = {150, 100};
    b.Rect().pivot = {0, 1};  // pivots do not move the boxes
    layout.SetLayoutNow();
    EXPECT_NEAR(Box(a).x, c.firstX, 1e-3) << c.name;
    EXPECT_NEAR(Box(b).x, c.firstX + 100 + 20, 1e-3) << c.name;
    EXPECT_NEAR(Box(a).y, c.y, 1e-3) << c.name;
    EXPECT_NEAR(Box(b).y, c.y, 1e-3) << c.name;
  }
}

TEST_F(Row, SkipsInactiveAndIgnoredChildrenAndCountsScale) {
  auto& layout = group.AddComponent<HorizontalLayoutGroup>();
  layout.spacing = 10;
  Node& a = AddChild({100, 100});
  Node& hidden = AddChild({100, 100});
  hidden.SetActive(false);
  Node& ignored = AddChild({100, 100});
  ignored.AddComponent<LayoutElement>().ignoreLayout = true;
  // A position the layout would not choose, so finding it unchanged proves the child was left
  // alone.
  ignored.Rect().anchoredPosition = {-77, 0};
  Node& scaled = AddChild({100, 100});
  scaled.Rect().localScale = {0.5f, 0.5f};
  Node& last = AddChild({100, 100});
  // The hidden and ignored children take neither width nor spacing. The first box ends at 100, the
  // scaled one covers 110 to 160 at half its width, and the last starts at 170.
  layout.SetLayoutNow();
  EXPECT_NEAR(Box(a).x, 0, 1e-3);
  EXPECT_NEAR(Box(scaled).x, 110, 1e-3);
  EXPECT_NEAR(Box(scaled).width, 50, 1e-3);
  EXPECT_NEAR(Box(last).x, 170, 1e-3);
  EXPECT_FLOAT_EQ(ignored.Rect().anchoredPosition.x, -77);
}

TEST_F(Row, LaysOutEveryFrameAfterChildrenChange) {
  group.AddComponent<HorizontalLayoutGroup>().childAlignment = ChildAlignment::MiddleCenter;
  Node& a = AddChild({200, 100});
  // No explicit layout call here: running a frame must do it. One child starts at (1000 - 200) / 2
  // = 400; with two the row starts at (1000 - 400) / 2 = 300.
  scene.RunFrame({});
  EXPECT_NEAR(Box(a).x, 400, 1e-3);
  Node& b = AddChild({200, 100});
  scene.RunFrame({});
  EXPECT_NEAR(Box(a).x, 300, 1e-3);
  EXPECT_NEAR(Box(b).x, 500, 1e-3);
}

TEST(VerticalLayoutGroup, StacksTopDown) {
  Scene scene;
  Node& column = scene.CreateNode("Column");
  column.Rect().SetFixed({0, 0}, {400, 1000}, {200, 500});
  auto& layout = column.AddComponent<VerticalLayoutGroup>();
  layout.padding.top = 50;
  layout.spacing = 25;
  layout.childAlignment = ChildAlignment::UpperCenter;
  Node& first = scene.CreateNode("First", &column);
  first.Rect().sizeDelta = {100, 200};
  Node& second = scene.CreateNode("Second", &column);
  second.Rect().sizeDelta = {300, 100};
  layout.SetLayoutNow();
  // Counted down from the top edge at 1000: the first box has its bottom at 750 and the second at
  // 625. Each is centred on its own width, so x is (400 - 100) / 2 = 150 and (400 - 300) / 2 = 50.
  EXPECT_NEAR(first.Rect().WorldRect().y, 1000 - 50 - 200, 1e-3);
  EXPECT_NEAR(second.Rect().WorldRect().y, 1000 - 50 - 200 - 25 - 100, 1e-3);
  EXPECT_NEAR(first.Rect().WorldRect().x, 150, 1e-3);
  EXPECT_NEAR(second.Rect().WorldRect().x, 50, 1e-3);
}

}  // namespace
