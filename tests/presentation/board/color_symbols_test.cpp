// The colour-blind aid as the player sees it: with the switch on every run carries its colour's
// symbol, fourteen shapes that stay apart even on the smallest flasks, upright on the liquid of a
// tilted glass and on the stream; with it off the board is drawn exactly as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>

#include "presentation/color_palettes.h"

#include "engine/render/headless_platform.h"
#include "engine/render/sprite.h"
#include "presentation/color_symbols.h"
#include "tests/presentation/board/board_fixture.h"

namespace {

using namespace Lumivar;
using BoardTest::BoardFixture;
using BoardTest::Columns;

// A small phone's screen.
constexpr int WIDTH = 720, HEIGHT = 1280;

// The symbol's fill and outline as drawn (assets/art/symbol_*.svg).
bool IsFill(const Engine::Color& c) { return std::min({c.r, c.g, c.b}) > 0.92f; }
// Darker than every liquid (the darkest, cocoa, peaks at 0.4).
bool IsOutline(const Engine::Color& c) { return std::max({c.r, c.g, c.b}) < 0.3f; }
constexpr Engine::Color INK = Engine::Color::Rgba(0x1C2140FF);

double Luminance(const Engine::Color& c) {
  auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}
double Contrast(const Engine::Color& a, const Engine::Color& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
// A light liquid: the symbol's outline, not its fill, sets it apart.
bool Light(const Engine::Color& liquid) { return Contrast(Engine::Color::White(), liquid) < 3; }

struct PixelBox {
  int x0, y0, x1, y1;  // window pixels, half-open
  bool Contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
  int Area() const { return std::max(0, x1 - x0) * std::max(0, y1 - y0); }
};

class ColorSymbolsTest : public BoardFixture {
 protected:
  ColorSymbolsTest() {
    ColorSymbols::ResetShared();
    std::filesystem::create_directories(LUMIVAR_SCREENSHOT_DIR);
  }
  ~ColorSymbolsTest() override { ColorSymbols::ResetShared(); }

  float Scale() const { return static_cast<float>(WIDTH) / Engine::RectTransform::CANVAS_WIDTH; }
  PixelBox Box(const Engine::Rect& canvas, float grow = 0) const {
    const float s = Scale();
    return {static_cast<int>(std::floor((canvas.x - grow) * s)),
            static_cast<int>(std::floor((Engine::RectTransform::CANVAS_HEIGHT - canvas.y - canvas.height - grow) * s)),
            static_cast<int>(std::ceil((canvas.x + canvas.width + grow) * s)),
            static_cast<int>(std::ceil((Engine::RectTransform::CANVAS_HEIGHT - canvas.y + grow) * s))};
  }
  // The drawn frame; the switch takes effect at once, so two pictures of one instant compare.
  Engine::HeadlessPlatform& Draw(Engine::HeadlessPlatform& platform) {
    platform.Render(scene);
    return platform;
  }
  // Where the symbols of the board are drawn (each run's, and the stream's while one pours).
  std::vector<std::pair<const UIFlaskSegment*, Engine::Rect>> SegmentSymbols() {
    std::vector<std::pair<const UIFlaskSegment*, Engine::Rect>> out;
    for (UIFlask* view : board->FlaskViews())
      for (const auto* list : {&view->Segments(), &view->LeavingSegments()})
        for (const UIFlaskSegment* segment : *list)
          if (segment->SymbolShown()) out.emplace_back(segment, segment->symbolImage->GetNode()->Rect().WorldRect());
    return out;
  }
  int Count(const Engine::HeadlessPlatform& p, const PixelBox& box, bool (*is)(const Engine::Color&)) {
    int n = 0;
    for (int y = std::max(0, box.y0); y < std::min(HEIGHT, box.y1); ++y)
      for (int x = std::max(0, box.x0); x < std::min(WIDTH, box.x1); ++x) n += is(p.PixelAt(x, y));
    return n;
  }
  // Pixels that differ between two pictures inside and outside the given boxes.
  std::pair<int, int> Differences(const Engine::HeadlessPlatform& a, const Engine::HeadlessPlatform& b,
                                  const std::vector<PixelBox>& boxes, std::string& firstOutside) {
    int inside = 0, outside = 0;
    for (int y = 0; y < HEIGHT; ++y)
      for (int x = 0; x < WIDTH; ++x) {
        const Engine::Color p = a.PixelAt(x, y), q = b.PixelAt(x, y);
        if (std::max({std::fabs(p.r - q.r), std::fabs(p.g - q.g), std::fabs(p.b - q.b)}) <= 2.0f / 255) continue;
        bool in = false;
        for (const auto& box : boxes) in = in || box.Contains(x, y);
        (in ? inside : outside)++;
        if (!in && firstOutside.empty()) firstOutside = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
      }
    return {inside, outside};
  }

  Engine::HeadlessPlatform off{WIDTH, HEIGHT}, on{WIDTH, HEIGHT}, offAgain{WIDTH, HEIGHT};
};

TEST(ColorSymbolsTable, FourteenDistinctSymbolsEachWithItsPicture) {
  std::set<std::string> names;
  for (int id = 0; id < ColorSymbols::SYMBOLS_COUNT; ++id) {
    const std::string name = ColorSymbols::SpriteName(id);
    ASSERT_FALSE(name.empty()) << id;
    names.insert(name);
    EXPECT_NE(Engine::SpriteLibrary::Shared().Get(name), nullptr) << name;
  }
  EXPECT_EQ(names.size(), 14u);
  EXPECT_EQ(ColorSymbols::SpriteName(-1), "");
  EXPECT_EQ(ColorSymbols::SpriteName(14), "") << "an id no palette has keeps only its fallback shade";
}

// Readable on every liquid of both game types: the white fill or the dark outline stands out
// from it at least 3:1, the contrast asked of the parts of a control.
TEST(ColorSymbolsTable, FillOrOutlineStandsOutOnEveryLiquid) {
  for (const auto& palette : {StandartPalette(), KittyPalette()})
    for (const UIColor& liquid : palette)
      EXPECT_GE(std::max(Contrast(Engine::Color::White(), liquid.color1), Contrast(INK, liquid.color1)), 3.0)
          << "colour " << liquid.id;
}

// All fourteen liquids, three units apart in each flask, on boards of 16 and of 20 flasks (the
// smallest flasks the game draws).
struct BoardCase {
  const char* name;
  int empty;
};
class FreshBoardSymbols : public ColorSymbolsTest, public ::testing::WithParamInterface<BoardCase> {};

TEST_P(FreshBoardSymbols, OnEveryRunWhenOnAndGoneWhenOffAndEachShapeItsOwn) {
  Columns columns;
  for (int f = 0; f < 14; ++f) columns.push_back({f, (f + 3) % 14, (f + 6) % 14, (f + 9) % 14});
  for (int e = 0; e < GetParam().empty; ++e) columns.push_back({});
  Play(columns);
  RunUntil(Now() + 1.5);
  Draw(off);
  ASSERT_TRUE(SegmentSymbols().empty()) << "off by default";

  ColorSymbols::SetIsOn(true);
  Draw(on);
  on.Screenshot(std::filesystem::path(LUMIVAR_SCREENSHOT_DIR) / (std::string("symbols_") + GetParam().name + ".png"));
  const auto symbols = SegmentSymbols();
  ASSERT_EQ(symbols.size(), 56u) << "one symbol for each run";
  std::vector<PixelBox> boxes;
  // Each symbol's fill as a picture of its own; two pictures compare at their best alignment (a
  // symbol lands on the pixel grid a little differently in each flask).
  struct Shape {
    int id, width, height;
    std::vector<bool> fill;
    bool At(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height && fill[y * width + x]; }
  };
  std::vector<Shape> shapes;
  for (const auto& [segment, rect] : symbols) {
    const PixelBox box = Box(rect);
    boxes.push_back(Box(rect, 1));
    SCOPED_TRACE(segment->colorId);
    ASSERT_GE(box.x1 - box.x0, 14) << "readable: at least 14 pixels across";
    EXPECT_GT(Count(on, box, IsFill), box.Area() / 12);
    if (Light(segment->Color().color1)) {
      EXPECT_GT(Count(on, box, IsOutline), box.Area() / 25);
    }
    EXPECT_EQ(Count(off, box, IsFill), 0);
    Shape shape{segment->colorId, box.x1 - box.x0, box.y1 - box.y0, {}};
    for (int y = box.y0; y < box.y1; ++y)
      for (int x = box.x0; x < box.x1; ++x) shape.fill.push_back(IsFill(on.PixelAt(x, y)));
    shapes.push_back(std::move(shape));
  }
  auto apart = [](const Shape& a, const Shape& b) {
    float best = 1;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        int differ = 0, either = 0;
        for (int y = -1; y <= std::max(a.height, b.height); ++y)
          for (int x = -1; x <= std::max(a.width, b.width); ++x) {
            const bool p = a.At(x, y), q = b.At(x + dx, y + dy);
            differ += p != q;
            either += p || q;
          }
        best = std::min(best, static_cast<float>(differ) / static_cast<float>(std::max(1, either)));
      }
    return best;
  };
  // Told apart: two colours' symbols differ far more than one colour's symbol from itself drawn
  // elsewhere on the board (each colour has four runs).
  float alikeSame = 0, apartLeast = 1;
  int ids = 0;
  std::pair<int, int> closest;
  for (std::size_t i = 0; i < shapes.size(); ++i)
    for (std::size_t j = i + 1; j < shapes.size(); ++j) {
      const float d = apart(shapes[i], shapes[j]);
      if (shapes[i].id == shapes[j].id) {
        alikeSame = std::max(alikeSame, d);
      } else if (d < apartLeast) {
        apartLeast = d;
        closest = {shapes[i].id, shapes[j].id};
      }
    }
  for (int id = 0; id < 14; ++id)
    ids += std::count_if(shapes.begin(), shapes.end(), [id](const Shape& s) { return s.id == id; }) == 4;
  EXPECT_EQ(ids, 14);
  // At least a tenth of a symbol's pixels tell it from any other (a circle from a square: 0.17).
  EXPECT_GT(apartLeast, std::max(0.1f, 2 * alikeSame))
      << "colours " << closest.first << " and " << closest.second << " look alike: " << apartLeast
      << " of their pixels apart, one symbol varies by " << alikeSame;

  // Nothing but the symbols changed.
  std::string where;
  const auto [inside, outside] = Differences(off, on, boxes, where);
  EXPECT_GT(inside, 56 * 60);
  EXPECT_EQ(outside, 0) << "first at " << where;

  ColorSymbols::SetIsOn(false);
  Draw(offAgain);
  where.clear();
  const auto [back, elsewhere] = Differences(off, offAgain, {}, where);
  EXPECT_EQ(back + elsewhere, 0) << "off again draws the board as before; first at " << where;
}

INSTANTIATE_TEST_SUITE_P(Boards, FreshBoardSymbols, ::testing::Values(BoardCase{"Sixteen", 2}, BoardCase{"Twenty", 6}),
                         [](const auto& info) { return std::string(info.param.name); });

// Mid-pour: the giver is tilted over the receiver, its runs' symbols stay on the liquid inside
// the glass, upright and unsquashed, and the stream carries the poured colour's symbol.
TEST_F(ColorSymbolsTest, ATiltedFlaskMidPourAndItsStreamCarryTheSymbols) {
  ColorSymbols::SetIsOn(true);
  Play({{8, 8, 0, 0}, {0}, {}});
  RunUntil(Now() + 1);
  TapFlask(0);
  TapFlask(1);
  RunUntil(Now() + 0.6);
  UIFlask& giver = View(0);
  const Engine::Node& body = *giver.animTransform.Get();
  ASSERT_GT(std::fabs(giver.Tilt()), 40) << "mid-pour, tilted";
  const UIWaterLine* stream = giver.WaterLine();
  ASSERT_TRUE(stream && stream->IsEnabled());
  Draw(on);
  on.Screenshot(std::filesystem::path(LUMIVAR_SCREENSHOT_DIR) / "symbols_mid_pour.png");

  std::vector<PixelBox> boxes;
  int onGiver = 0;
  for (const auto& [segment, rect] : SegmentSymbols()) {
    boxes.push_back(Box(rect, 1));
    const Engine::Node& mark = *segment->symbolImage->GetNode();
    if (!mark.IsDescendantOf(body)) continue;
    ++onGiver;
    SCOPED_TRACE(segment->colorId);
    EXPECT_TRUE(body.Rect().ContainsWorldPoint(rect.Center())) << "inside the tilted glass";
    EXPECT_NEAR(std::remainder(mark.Rect().WorldRotation(), 360.0f), 0, 0.5) << "upright";
    EXPECT_NEAR(rect.width, rect.height, 1) << "not squashed by the stretched column";
    const PixelBox box = Box(rect);
    EXPECT_GT(Count(on, box, IsFill), box.Area() / 10);
  }
  EXPECT_EQ(onGiver, 2) << "the red run pouring out and the deep blue one staying";

  const UIWaterLineSymbol* mark = stream->symbol.Get();
  ASSERT_TRUE(mark && mark->Shown());
  const Engine::Vec2 centre = *mark->Centre();
  const Engine::Rect streamRect{centre.x - mark->side / 2, centre.y - mark->side / 2, mark->side, mark->side};
  const PixelBox streamBox = Box(streamRect);
  boxes.push_back(Box(streamRect, 1));
  EXPECT_GT(Count(on, streamBox, IsFill), streamBox.Area() / 6) << "the stream's symbol";
  EXPECT_GT(Count(on, streamBox, IsOutline), streamBox.Area() / 25) << "its outline against the glass behind";
  const auto points = stream->line->Positions();
  ASSERT_EQ(points.size(), 2u);
  EXPECT_NEAR(Engine::Distance(points[0], centre), Engine::Distance(points[1], centre), 0.5) << "halfway down";

  // The same instant without the aid: only the symbols go.
  ColorSymbols::SetIsOn(false);
  Draw(off);
  std::string where;
  const auto [inside, outside] = Differences(off, on, boxes, where);
  EXPECT_GT(inside, 100);
  EXPECT_EQ(outside, 0) << "first at " << where;
  EXPECT_FALSE(mark->Shown());
}

}  // namespace
