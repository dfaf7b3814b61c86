#include "engine/ui/text.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/headless_platform.h"
#include "engine/scene/scene.h"

namespace {

using namespace Engine;

TEST(Text, WrapsAtItsWidthAndBreaksAtBr) {
  Scene scene;
  Node& node = scene.CreateNode("Label");
  node.Rect().SetFixed({0.5f, 0.5f}, {400, 300});
  auto& text = node.AddComponent<Text>();
  ASSERT_NE(text.font, nullptr) << "DejaVu Sans is installed by scripts/install-deps.sh";
  text.fontSize = 40;

  text.text = "Well done!<br>Next level";
  EXPECT_EQ(text.LayoutLines(), (std::vector<std::string>{"Well done!", "Next level"}));

  text.text = "Pour all the colours into their own flasks";
  auto lines = text.LayoutLines();
  ASSERT_GT(lines.size(), 1u);
  for (const auto& line : lines) EXPECT_LE(MeasureWithFont(*text.font, 40, line), 400) << line;
  std::string joined;
  for (const auto& line : lines) joined += (joined.empty() ? "" : " ") + line;
  EXPECT_EQ(joined, text.text);

  text.wrap = false;
  EXPECT_EQ(text.LayoutLines().size(), 1u);
  // At twice the pixels per unit the same box wraps the same way.
  text.wrap = true;
  EXPECT_EQ(text.LayoutLines(2), lines);
}

TEST(Text, RedrawsWhenItsTextChanges) {
  Scene scene;
  HeadlessPlatform platform(540, 960);
  platform.background = Color::Rgba(0x000000FF);
  Node& node = scene.CreateNode("Label");
  node.Rect().SetFixed({0.5f, 0.5f}, {1000, 200});
  auto& text = node.AddComponent<Text>();
  text.fontSize = 100;
  text.alignment = TextAlign::Left;
  text.text = "i";
  platform.Render(scene);
  auto litColumns = [&] {
    int columns = 0;
    for (int x = 0; x < 540; ++x) {
      bool lit = false;
      for (int y = 430; y < 530 && !lit; ++y) lit = platform.PixelAt(x, y).r > 0.5f;
      columns += lit;
    }
    return columns;
  };
  const int narrow = litColumns();
  text.text = "WWWW";
  platform.Render(scene);
  EXPECT_GT(litColumns(), narrow * 4);
}

// Fitting: the size chosen, the lines and whether the text stays inside its box.
TEST(Text, FitsItsBoxByShrinkingDownToItsMinimum) {
  struct Case {
    const char* name;
    const char* text;
    Vec2 box;
    float size, minimum;
    bool bestFit, wrap;
    bool fits;
    bool shrunk;
    std::size_t lines;
  } cases[] = {
      {"a short word keeps its size", "OK", {400, 100}, 40, 20, true, false, true, false, 1},
      {"a long line shrinks to one line", "Borrón y cuenta nueva", {300, 60}, 46, 16, true, false, true, true, 1},
      {"a wrapped text shrinks until its lines fit the height",
       "Pour onto the same colour, and only where there is room",
       {400, 100},
       48,
       16,
       true,
       true,
       true,
       true,
       3},
      {"below its minimum it overflows",
       "Tippe hier, um zwischen Kätzchen zu wechseln",
       {100, 20},
       40,
       30,
       true,
       false,
       false,
       true,
       1},
      {"a number broken between characters does not fit",
       "3000/3000",
       {130, 100},
       32,
       16,
       false,
       true,
       false,
       false,
       2},
      {"the same number shrinks onto one line", "3000/3000", {130, 100}, 32, 16, true, true, true, true, 1},
      {"a second line that leaves the box does not fit",
       "Was können wir besser machen?",
       {500, 70},
       58,
       20,
       false,
       true,
       false,
       false,
       2},
  };
  for (const Case& c : cases) {
    Scene scene;
    Node& node = scene.CreateNode("Label");
    node.Rect().SetFixed({0.5f, 0.5f}, c.box);
    auto& text = node.AddComponent<Text>();
    text.text = c.text;
    text.fontSize = c.size;
    text.minFontSize = c.minimum;
    text.bestFit = c.bestFit;
    text.wrap = c.wrap;
    for (float pixelsPerUnit : {1.0f, 2.0f}) {
      const Text::Fitted fitted = text.Fit(pixelsPerUnit);
      EXPECT_EQ(fitted.fits, c.fits) << c.name << " at " << pixelsPerUnit;
      EXPECT_EQ(fitted.pixelSize < std::lround(c.size * pixelsPerUnit), c.shrunk) << c.name << " at " << pixelsPerUnit;
      EXPECT_GE(fitted.pixelSize, std::lround(c.minimum * pixelsPerUnit)) << c.name;
      EXPECT_EQ(fitted.lines.size(), c.lines) << c.name << " at " << pixelsPerUnit;
      if (c.fits) {
        EXPECT_LE(fitted.width, c.box.x * pixelsPerUnit + 0.5f) << c.name;
        EXPECT_LE(fitted.height, c.box.y * pixelsPerUnit + 0.5f) << c.name;
      }
    }
  }
}

// What is drawn is what Fit reports: a fitted line lights no pixel outside its box, and the
// same text without fitting does.
TEST(Text, DrawsAFittedTextInsideItsBox) {
  for (bool bestFit : {true, false}) {
    Scene scene;
    HeadlessPlatform platform(540, 960);
    platform.background = Color::Rgba(0x000000FF);
    Node& node = scene.CreateNode("Label");
    node.Rect().SetFixed({0.5f, 0.5f}, {400, 120});  // 200 x 60 window pixels, centred
    auto& text = node.AddComponent<Text>();
    text.text = "Geri bildirim gönder";
    text.fontSize = 90;
    text.wrap = false;
    text.bestFit = bestFit;
    platform.Render(scene);
    int outside = 0, inside = 0;
    for (int y = 0; y < 960; ++y) {
      for (int x = 0; x < 540; ++x) {
        if (platform.PixelAt(x, y).r < 0.5f) continue;
        const bool in = x >= 170 && x < 370 && y >= 450 && y < 510;
        (in ? inside : outside) += 1;
      }
    }
    EXPECT_GT(inside, 200) << bestFit;
    if (bestFit) {
      EXPECT_EQ(outside, 0);
    } else {
      EXPECT_GT(outside, 200);
    }
  }
}

}  // namespace
