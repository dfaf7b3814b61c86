// What the player sees of a pour: the liquid poured onto the same colour reads as one body of
// liquid (no line where the old surface was), and the tilted giver keeps clear of the flasks
// beside its receiver on every board size, in both rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/headless_platform.h"
#include "tests/presentation/board/board_fixture.h"

namespace {

using namespace Lumivar;
using BoardTest::BoardFixture;
using BoardTest::Columns;

constexpr float CANVAS_HEIGHT = Engine::RectTransform::CANVAS_HEIGHT;

float Luminance(const Engine::Color& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

class PourSeam : public BoardFixture {
 protected:
  PourSeam() { std::filesystem::create_directories(LUMIVAR_SCREENSHOT_DIR); }

  float Scale() const { return static_cast<float>(platform.Width()) / Engine::RectTransform::CANVAS_WIDTH; }
  int RowOf(float canvasY) const { return static_cast<int>(std::floor((CANVAS_HEIGHT - canvasY) * Scale())); }

  // The darkest pixel row in the receiver's top run, from half a unit above its bottom up to just
  // under the top of what shows of the surface (the ripple included): a seam shows the backdrop
  // through the liquid.
  struct Darkest {
    float luminance = 1;
    int row = -1;
  };
  Darkest DarkestInLiquid(UIFlask& view) {
    platform.Render(scene);
    const auto& segments = view.Segments();
    if (segments.empty()) return {};
    const UIFlaskSegment& run = *segments.front();
    const Engine::Rect drawn = run.GetNode()->Rect().WorldRect();
    const float from = drawn.y + run.unitHeight * run.GetNode()->Rect().LossyScale().y / 2;
    float top = drawn.Max().y;
    if (view.water && view.water->GetNode()->ActiveInHierarchy() && view.water->Swell() > 8)
      top = std::max(top, view.water->GetNode()->Rect().WorldRect().Max().y - view.water->Swell() * 0.3f);
    const float centre = view.animTransform.Get()->Rect().WorldRect().Center().x;
    Darkest darkest;
    for (int y = RowOf(top) + 2; y <= RowOf(from); ++y)
      for (float dx : {-12.0f, 0.0f, 12.0f}) {
        const float l = Luminance(platform.PixelAt(static_cast<int>((centre + dx) * Scale()), y));
        if (l < darkest.luminance) darkest = {l, y};
      }
    return darkest;
  }

  Engine::HeadlessPlatform platform{540, 960};
};

struct SeamCase {
  const char* name;
  Columns columns;
  int from, to;
};

class PourSeamCases : public PourSeam, public ::testing::WithParamInterface<SeamCase> {};

TEST_P(PourSeamCases, TheSameColourPouredOnItselfShowsNoSeam) {
  const SeamCase& c = GetParam();
  Play(c.columns);
  RunUntil(Now() + 0.5);
  UIFlask& receiver = View(c.to);
  const float liquid = Luminance(receiver.Segments().front()->Color().color1);
  TapFlask(c.from);
  TapFlask(c.to);
  const double start = Now();
  int checked = 0;
  bool shot = false;
  // Through the transfer, and at rest afterwards.
  while (Now() < start + 2.5) {
    Frames(3);
    const Darkest d = DarkestInLiquid(receiver);
    if (d.row < 0) continue;
    ++checked;
    EXPECT_GT(d.luminance, liquid - 0.08f)
        << c.name << ": a dark line at row " << d.row << " at " << Now() - start << " s into the pour";
    if (d.luminance <= liquid - 0.08f && !shot) {
      platform.Screenshot(std::filesystem::path(LUMIVAR_SCREENSHOT_DIR) / (std::string("seam_") + c.name + ".png"));
      shot = true;
    }
    if (Now() > start + 0.6 && Now() < start + 0.7 && !shot)
      platform.Screenshot(std::filesystem::path(LUMIVAR_SCREENSHOT_DIR) / (std::string("pour_") + c.name + ".png"));
  }
  EXPECT_GT(checked, 30);
}

INSTANTIATE_TEST_SUITE_P(Board, PourSeamCases,
                         ::testing::Values(SeamCase{"OneOnOne", {{3, 1}, {}, {1}, {2, 2, 2, 2}}, 0, 2},
                                           SeamCase{"TwoOnOne", {{1, 1}, {2, 2, 2}, {1}, {}}, 0, 2},
                                           SeamCase{"OnTopOfOtherRuns", {{1}, {2, 3}, {3, 2, 1}, {}}, 0, 2},
                                           SeamCase{"IntoTheRightMost", {{2, 1}, {2}, {}, {1}}, 0, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// How deep a tilted body (corners on the canvas) reaches into a rectangle: 0 when apart.
float Overlap(const std::array<Engine::Vec2, 4>& body, const Engine::Rect& rect) {
  const std::array<Engine::Vec2, 4> box{Engine::Vec2{rect.x, rect.y}, Engine::Vec2{rect.x, rect.y + rect.height},
                                        Engine::Vec2{rect.x + rect.width, rect.y + rect.height},
                                        Engine::Vec2{rect.x + rect.width, rect.y}};
  float depth = 1e9f;
  auto along = [&](Engine::Vec2 axis) {
    const float length = std::hypot(axis.x, axis.y);
    if (length < 1e-6f) return;
    axis = {axis.x / length, axis.y / length};
    float a0 = 1e9f, a1 = -1e9f, b0 = 1e9f, b1 = -1e9f;
    for (const auto& p : body) {
      a0 = std::min(a0, p.x * axis.x + p.y * axis.y);
      a1 = std::max(a1, p.x * axis.x + p.y * axis.y);
    }
    for (const auto& p : box) {
      b0 = std::min(b0, p.x * axis.x + p.y * axis.y);
      b1 = std::max(b1, p.x * axis.x + p.y * axis.y);
    }
    depth = std::min(depth, std::max(0.0f, std::min(a1, b1) - std::max(a0, b0)));
  };
  along({1, 0});
  along({0, 1});
  along(body[1] - body[0]);
  along(body[3] - body[0]);
  return depth;
}

struct Giver {
  const char* name;
  std::vector<int> column;  // bottom first; its top run (colour 1) is poured
};

class PourPlacement : public BoardFixture, public ::testing::WithParamInterface<int> {
 protected:
  Engine::Rect RestOf(int index) { return View(index).GetNode()->Rect().WorldRect(); }

  // Rows of the board, top row first, each left to right.
  std::vector<std::vector<int>> Rows() {
    std::vector<std::vector<int>> rows;
    std::vector<float> tops;
    for (int i = 0; i < static_cast<int>(board->FlaskViews().size()); ++i) {
      const float top = RestOf(i).Max().y;
      auto it = std::find_if(tops.begin(), tops.end(), [&](float t) { return std::fabs(t - top) < 2; });
      if (it == tops.end()) {
        tops.push_back(top);
        rows.push_back({i});
      } else {
        rows[static_cast<std::size_t>(it - tops.begin())].push_back(i);
      }
    }
    std::vector<std::size_t> order(rows.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return tops[a] > tops[b]; });
    std::vector<std::vector<int>> sorted;
    for (std::size_t i : order) sorted.push_back(rows[i]);
    return sorted;
  }

  // Pours from `giver` into the empty `receiver` and follows the giver from its arrival to the
  // end of the transfer; failures name the frame and the flask it reaches into.
  void Follow(int flasks, int giver, int receiver, const Giver& content) {
    Columns columns;
    for (int i = 0; i < flasks; ++i) columns.push_back({2 + i % 3, 3 + i % 2, 2 + (i + 1) % 3, 5});
    columns[static_cast<std::size_t>(receiver)] = {};
    columns[static_cast<std::size_t>(giver)] = content.column;
    Play(columns);
    RunUntil(Now() + 0.5);
    const Engine::Rect into = RestOf(receiver);
    std::vector<std::pair<int, Engine::Rect>> around;
    for (int i = 0; i < flasks; ++i)
      if (i != giver && i != receiver && RestOf(i).y <= into.Max().y) around.emplace_back(i, RestOf(i));
    const std::string where = std::to_string(flasks) + " flasks, " + content.name + " giver " + std::to_string(giver) +
                              " into " + std::to_string(receiver);
    TapFlask(giver);
    TapFlask(receiver);
    const double start = Now();
    UIFlask& view = View(giver);
    RunUntil(start + view.moveAnimTime + 1.0 / 60);
    bool poured = false;
    int frames = 0;
    while (Now() < start + 3) {
      const auto body = view.animTransform.Get()->Rect().WorldCorners();
      for (const auto& [index, rect] : around) {
        const float depth = Overlap(body, rect);
        EXPECT_LT(depth, 1) << where << ": at " << Now() - start << " s it lies " << depth << " units into flask "
                            << index;
        if (depth >= 1) return;
      }
      for (const auto& corner : body) {
        EXPECT_TRUE(corner.x >= -1 && corner.x <= Engine::RectTransform::CANVAS_WIDTH + 1 &&
                    corner.y <= CANVAS_HEIGHT + 1)
            << where << ": off the screen at (" << corner.x << ", " << corner.y << ")";
      }
      const Engine::Vec2 mouth = view.topPositionTransform.Get()->Rect().WorldRect().Center();
      EXPECT_TRUE(mouth.y > into.Max().y && mouth.x > into.x && mouth.x < into.Max().x)
          << where << ": the mouth at (" << mouth.x << ", " << mouth.y << ") is not above the receiver's";
      ++frames;
      const bool streaming = view.WaterLine() && view.WaterLine()->IsEnabled();
      poured = poured || streaming;
      if (poured && !streaming) break;
      Frame();
    }
    EXPECT_TRUE(poured) << where;
    EXPECT_GT(frames, 10) << where;
    board->Exit();
    RunUntil(Now() + 0.3);
  }
};

TEST_P(PourPlacement, TheTiltedGiverKeepsClearOfTheFlasksAroundItsReceiver) {
  const int flasks = GetParam();
  // A full giver arrives nearly upright (35 degrees) and pours at 55; a nearly empty one lies
  // almost flat (80, then 95).
  const Giver givers[] = {{"full", {2, 3, 2, 1}}, {"one-unit", {1}}};
  Play(Columns(static_cast<std::size_t>(flasks)));
  const auto rows = Rows();
  board->Exit();
  RunUntil(Now() + 0.3);
  ASSERT_FALSE(rows.empty());
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const auto& row = rows[r];
    const auto& other = rows.size() > 1 ? rows[(r + 1) % rows.size()] : row;
    for (const int receiver : {row.front(), row[row.size() / 2], row.back()}) {
      // From the other row, or from the far end of a single row.
      int giver = other == row ? (receiver == row.front() ? row.back() : row.front()) : other[other.size() / 2];
      for (const Giver& content : givers) {
        if (HasFatalFailure() || HasFailure()) return;
        Follow(flasks, giver, receiver, content);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BoardSizes, PourPlacement, ::testing::Range(4, 21),
                         [](const auto& info) { return std::to_string(info.param) + "Flasks"; });

}  // namespace
