// Screenshots of boards of 5, 10 and 16 flasks, of pours mid-tilt and of a solved flask, drawn by the software
// renderer into the build tree for people to look at, each checked where it shows the liquid.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/headless_platform.h"
#include "tests/presentation/board/board_fixture.h"

namespace {

using namespace Lumivar;
using BoardTest::BoardFixture;
using BoardTest::Columns;

class BoardScreenshots : public BoardFixture {
 protected:
  BoardScreenshots() : platform(720, 1280) { std::filesystem::create_directories(LUMIVAR_SCREENSHOT_DIR); }
  void Shoot(const std::string& name) {
    platform.Render(scene);
    EXPECT_TRUE(platform.Screenshot(std::filesystem::path(LUMIVAR_SCREENSHOT_DIR) / (name + ".png")));
  }
  // Pixels inside the flask's glass nearer to `color` than to any of `others` (and close to it).
  int PixelsOf(UIFlask& view, const Engine::Color& color, const std::vector<Engine::Color>& others) {
    const Engine::Rect glass = view.animTransform.Get()->Rect().WorldRect();
    const float scale = static_cast<float>(platform.Width()) / Engine::RectTransform::CANVAS_WIDTH;
    auto distance = [](const Engine::Color& a, const Engine::Color& b) {
      return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
    };
    int count = 0;
    for (int y = static_cast<int>((Engine::RectTransform::CANVAS_HEIGHT - glass.y - glass.height) * scale);
         y < static_cast<int>((Engine::RectTransform::CANVAS_HEIGHT - glass.y) * scale); ++y)
      for (int x = static_cast<int>(glass.x * scale); x < static_cast<int>((glass.x + glass.width) * scale); ++x) {
        const Engine::Color pixel = platform.PixelAt(x, y);
        const float own = distance(pixel, color);
        bool nearest = own < 0.3f;
        for (const auto& other : others) nearest = nearest && own < distance(pixel, other);
        count += nearest;
      }
    return count;
  }
  // Every run of every flask is drawn in its colour at its middle.
  void ExpectEveryRunDrawn() {
    const float scale = static_cast<float>(platform.Width()) / Engine::RectTransform::CANVAS_WIDTH;
    for (UIFlask* view : board->FlaskViews())
      for (const UIFlaskSegment* segment : view->Segments()) {
        const Engine::Vec2 centre = segment->GetNode()->Rect().WorldRect().Center();
        const Engine::Color pixel =
            platform.PixelAt(static_cast<int>(centre.x * scale),
                             static_cast<int>((Engine::RectTransform::CANVAS_HEIGHT - centre.y) * scale));
        const Engine::Color want = segment->Color().color1;
        EXPECT_LT(std::fabs(pixel.r - want.r) + std::fabs(pixel.g - want.g) + std::fabs(pixel.b - want.b), 0.3f)
            << view->GetNode()->Name() << ", run of colour " << segment->colorId;
      }
  }
  Engine::Color Liquid(int id) { return UIResources::DisplayColorById(GameType::Standart, id).color1; }
  Engine::HeadlessPlatform platform;
};

// The lowest unit fills the glass's rounded end: it shows as much colour as a unit above it.
TEST_F(BoardScreenshots, TheLowestUnitShowsAsMuchLiquidAsTheOthers) {
  Play({{1, 4}, {4, 1, 1}, {}});
  RunUntil(Now() + 0.6);
  Shoot("lowest_unit");
  const Engine::Color yellow = Liquid(1), violet = Liquid(4);
  // The backdrop as seen through an empty glass.
  const Engine::Vec2 empty = View(2).GetNode()->Rect().WorldRect().Center();
  const float scale = static_cast<float>(platform.Width()) / Engine::RectTransform::CANVAS_WIDTH;
  const Engine::Color backdrop = platform.PixelAt(
      static_cast<int>(empty.x * scale), static_cast<int>((Engine::RectTransform::CANVAS_HEIGHT - empty.y) * scale));
  const int bottom = PixelsOf(View(0), yellow, {violet, backdrop});
  const int above = PixelsOf(View(0), violet, {yellow, backdrop});
  ASSERT_GT(above, 200);
  EXPECT_NEAR(static_cast<double>(bottom) / above, 1.0, 0.1)
      << bottom << " pixels of the lowest unit, " << above << " of the one above";
  const int lowestViolet = PixelsOf(View(1), violet, {yellow, backdrop});
  const int twoYellow = PixelsOf(View(1), yellow, {violet, backdrop});
  EXPECT_NEAR(static_cast<double>(twoYellow) / lowestViolet, 2.0, 0.2);
}

// Mixed runs as a shuffled level has them; the last two flasks empty.
Columns Mixed(int count) {
  Columns columns;
  for (int i = 0; i < count - 2; ++i) {
    std::vector<int> column;
    for (int u = 0; u < 4; ++u) column.push_back((i * 3 + u * 5 + u * i) % (count - 2));
    columns.push_back(column);
  }
  columns.push_back({});
  columns.push_back({});
  return columns;
}

TEST_F(BoardScreenshots, Boards) {
  for (int count : {5, 10, 16}) {
    Play(Mixed(count));
    TapFlask(0);
    RunUntil(Now() + 0.6);
    Shoot("board_" + std::to_string(count));
    ExpectEveryRunDrawn();
    board->Exit();
    RunUntil(Now() + 0.3);
  }
}

// The longest run of neighbouring pixels along one row of `area` across which the picture's
// brightness steps to the next row: the straight edge of a picture behind the flasks. Curved
// outlines step in short runs only.
int LongestStraightEdge(const Engine::HeadlessPlatform& platform, Engine::PixelRect area) {
  auto brightness = [&](int x, int y) {
    const Engine::Color c = platform.PixelAt(x, y);
    return (c.r + c.g + c.b) * 255 / 3;
  };
  int longest = 0;
  for (int y = area.y; y + 1 < area.y + area.height; ++y) {
    int run = 0;
    for (int x = area.x; x < area.x + area.width; ++x) {
      run = std::fabs(brightness(x, y + 1) - brightness(x, y)) >= 2.5f ? run + 1 : 0;
      longest = std::max(longest, run);
    }
  }
  return longest;
}

// Large boards fill the sky up to the title: behind their rows the clouds show no straight
// edge (a flat underside once cut behind the top row).
TEST_F(BoardScreenshots, NoCloudEdgeCutsBehindTheRowsOfLargeBoards) {
  const float scale = static_cast<float>(platform.Width()) / Engine::RectTransform::CANVAS_WIDTH;
  for (int count : {14, 16, 20}) {
    SCOPED_TRACE(std::to_string(count) + " flasks");
    Play(Mixed(count));
    RunUntil(Now() + 0.6);
    Shoot("board_clouds_" + std::to_string(count));
    // The rows' span, and the sky behind it with the flasks and the title taken away.
    float top = 0, bottom = Engine::RectTransform::CANVAS_HEIGHT;
    for (UIFlask* view : board->FlaskViews()) {
      const Engine::Rect glass = view->animTransform.Get()->Rect().WorldRect();
      top = std::max(top, glass.y + glass.height);
      bottom = std::min(bottom, glass.y);
    }
    Engine::Node& root = *board->GetNode();
    std::vector<Engine::Node*> hidden;
    for (std::size_t i = 0; i < root.ChildCount(); ++i) {
      Engine::Node& child = root.Child(i);
      if (child.Name() == "Background" || child.Name().rfind("Cloud", 0) == 0 || !child.ActiveSelf()) continue;
      child.SetActive(false);
      hidden.push_back(&child);
    }
    platform.Render(scene);
    const Engine::PixelRect rows{0, static_cast<int>((Engine::RectTransform::CANVAS_HEIGHT - top) * scale),
                                 platform.Width(), static_cast<int>((top - bottom) * scale)};
    EXPECT_LT(LongestStraightEdge(platform, rows), platform.Width() / 12);
    for (auto* node : hidden) node->SetActive(true);
    board->Exit();
    RunUntil(Now() + 0.3);
  }
}

TEST_F(BoardScreenshots, PourMidTilt) {
  Play({{1, 1, 3, 3}, {4, 2, 2}, {5, 2, 3, 1}, {4, 5}, {}, {}});
  RunUntil(Now() + 0.4);
  TapFlask(0);
  TapFlask(4);
  RunUntil(Now() + 0.33 + 0.45);
  Shoot("pour_mid_tilt");
  TapFlask(2);
  TapFlask(5);
  RunUntil(Now() + 0.6);
  Shoot("pour_mirrored");
}

TEST_F(BoardScreenshots, SolvedFlask) {
  Play({{2, 2, 2}, {2}, {4, 1, 1}, {4, 4, 4}});
  TapFlask(1);
  TapFlask(0);
  RunUntil(Now() + 0.33 + 0.4 + 0.35);
  Shoot("flask_solved");
  ExpectEveryRunDrawn();
}

}  // namespace
