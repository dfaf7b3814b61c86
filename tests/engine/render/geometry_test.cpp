/*
 * Checks the renderer's pure maths without drawing anything: cutting polygons to a convex outline,
 * rounding a quad's corners, fitting the canvas into a window and reading borders from text. The
 * clipping tests build subjects with Square and measure the result with Area, which does not
 * depend on the corner a polygon starts from. No state is shared between the tests.
 */
#include "engine/render/geometry.h"

#include <gtest/gtest.h>

#include "engine/render/canvas_scaler.h"
#include "engine/render/sprite.h"

namespace {

using Engine::ConvexPolygon;
using Engine::Point;
using Engine::Quad;
using Engine::Vertex;

std::vector<Vertex> Square(float x0, float y0, float x1, float y1) {
  const Engine::Color white = Engine::Color::White();
  return {{{x0, y0}, {0, 0}, white}, {{x1, y0}, {1, 0}, white}, {{x1, y1}, {1, 1}, white}, {{x0, y1}, {0, 1}, white}};
}

// Shoelace sum: the cross products of each edge's ends, halved. Square(2, 2, 4, 4) gives -4 + 8 +
// 8 - 4 = 8, so 4. The absolute value drops the winding, and an empty polygon gives 0.
float Area(const std::vector<Vertex>& polygon) {
  float area = 0;
  for (std::size_t i = 0; i < polygon.size(); ++i)
    area += Engine::Cross(polygon[i].position, polygon[(i + 1) % polygon.size()].position);
  return std::fabs(area) / 2;
}

TEST(ClipToConvex, KeepsOnlyTheOverlap) {
  const ConvexPolygon clip = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  const ConvexPolygon reversed = {{0, 10}, {10, 10}, {10, 0}, {0, 0}};
  struct Case {
    const char* name;
    std::vector<Vertex> subject;
    float area;
  } cases[] = {
      {"inside", Square(2, 2, 4, 4), 4},
      {"half out", Square(5, 5, 15, 15), 25},
      {"covering", Square(-5, -5, 15, 15), 100},
      {"outside", Square(20, 20, 30, 30), 0},
      {"touching edge only", Square(10, 0, 20, 10), 0},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(Area(Engine::ClipToConvex(c.subject, clip)), c.area, 1e-3) << c.name;
    // The same clip square walked the other way round: the inner side must not depend on one fixed
    // winding.
    EXPECT_NEAR(Area(Engine::ClipToConvex(c.subject, reversed)), c.area, 1e-3) << c.name << " (other winding)";
  }
}

TEST(ClipToConvex, InterpolatesTextureCoordinatesAlongCuts) {
  const ConvexPolygon leftHalf = {{0, 0}, {5, 0}, {5, 10}, {0, 10}};
  auto clipped = Engine::ClipToConvex(Square(0, 0, 10, 10), leftHalf);
  // An empty result would skip the loop below and pass without checking anything.
  ASSERT_FALSE(clipped.empty());
  for (const auto& v : clipped) {
    EXPECT_LE(v.position.x, 5.0001f);
    // The square is 10 wide with u from 0 to 1, so a corner made by the cut at x = 5 must carry u
    // = 0.5.
    EXPECT_NEAR(v.uv.x, v.position.x / 10, 1e-4);
  }
}

TEST(RoundedQuadOutline, RoundsOnlyTheAskedCornersAndStaysConvex) {
  const Quad quad = {Point{0, 0}, Point{100, 0}, Point{100, 200}, Point{0, 200}};
  const ConvexPolygon flask = Engine::RoundedQuadOutline(quad, 0, 50);
  EXPECT_TRUE(Engine::ContainsPoint(flask, {1, 1}));     // square mouth corner
  // This corner's arc is centred on (50, 150); the point is about 68 away, beyond the radius of
  // 50.
  EXPECT_FALSE(Engine::ContainsPoint(flask, {2, 198}));  // cut-off bottom corner
  EXPECT_TRUE(Engine::ContainsPoint(flask, {50, 199}));  // bottom of the round
  EXPECT_FALSE(Engine::ContainsPoint(flask, {50, 201}));
  // Radius larger than half the width is clamped: no self-intersection.
  const ConvexPolygon pill = Engine::RoundedQuadOutline(quad, 500, 500);
  EXPECT_TRUE(Engine::ContainsPoint(pill, {50, 100}));
  EXPECT_FALSE(Engine::ContainsPoint(pill, {3, 3}));
}

TEST(CanvasScaler, LetterboxesThePortraitCanvas) {
  struct Case {
    int w, h;
    float scale, offsetX, offsetY;
  } cases[] = {
      {540, 960, 0.5f, 0, 0},     // exact aspect
      {1000, 960, 0.5f, 230, 0},  // wide: bars left and right
      {540, 1200, 0.5f, 0, 120},  // tall: bars above and below
  };
  // The tighter side sets the scale: 1000x960 gives 960 / 1920 = 0.5, the canvas is then 540 wide,
  // and (1000 - 540) / 2 = 230 is left on either side.
  for (const auto& c : cases) {
    auto s = Engine::CanvasScaler::Fit(c.w, c.h);
    EXPECT_FLOAT_EQ(s.scale, c.scale) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(s.offsetX, c.offsetX);
    EXPECT_FLOAT_EQ(s.offsetY, c.offsetY);
    // The canvas's top-left corner is the letterbox's top-left; and back again.
    Point topLeft = s.ToScreen(Engine::Vec2{0, 1920});
    EXPECT_FLOAT_EQ(topLeft.x, c.offsetX);
    EXPECT_FLOAT_EQ(topLeft.y, c.offsetY);
    Engine::Vec2 back = s.ToCanvas(s.ToScreen(Engine::Vec2{300, 700}));
    EXPECT_NEAR(back.x, 300, 1e-3);
    EXPECT_NEAR(back.y, 700, 1e-3);
  }
}

TEST(ParseSlices, ReadsBordersAndSkipsBadLines) {
  std::vector<int> bad;
  auto entries = Engine::ParseSlices(
      "# comment\n"
      "panel 10 20 30 40\n"
      "\n"
      "short 1 2 3\n"
      "negative 1 -2 3 4\n"
      "extra 1 2 3 4 5\n"
      "button 6 6 6 6 # trailing comment\n",
      &bad);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].first, "panel");
  EXPECT_FLOAT_EQ(entries[0].second.top, 20);
  EXPECT_FLOAT_EQ(entries[0].second.bottom, 40);
  EXPECT_EQ(entries[1].first, "button");
  // Line numbers count from 1 and include the comment and the blank line, which are skipped
  // without being reported.
  EXPECT_EQ(bad, (std::vector<int>{4, 5, 6}));
}

}  // namespace
