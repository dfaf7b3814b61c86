// What the player sees of a pour: the liquid poured onto the same colour reads as one body of
// liquid (no line where the old surface was), and the tilted giver keeps clear of the flasks
// beside its receiver on every board size, in both rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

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
    EXPECT_GT(d.luminance, liquid - 0.08f) << c.name << ": a dark line at row " << d.row << " at "
                                           << Now() - start << " s into the pour";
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

}  // namespace
