/*
 * Checks how labels break into lines, shrink to fit their box and share one size in a group. Some
 * tests ask the component directly through LayoutLines and Fit; others render to a headless window
 * and count bright pixels, so that the drawing is checked as well as the numbers. The window is
 * 540 x 960 pixels for a canvas twice as large, so one unit is half a pixel there. Fit takes that
 * ratio as its argument and gives sizes in pixels.
 */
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
  // Fatal on purpose, since the font is dereferenced further down.
  ASSERT_NE(text.font, nullptr) << "DejaVu Sans is installed by scripts/install-deps.sh";
  text.fontSize = 40;

  text.text = "Well done!<br>Next level";
  EXPECT_EQ(text.LayoutLines(), (std::vector<std::string>{"Well done!", "Next level"}));

  text.text = "Pour all the colours into their own flasks";
  auto lines = text.LayoutLines();
  // With a single line the width check below would say nothing about wrapping.
  ASSERT_GT(lines.size(), 1u);
  for (const auto& line : lines) EXPECT_LE(MeasureWithFont(*text.font, 40, line), 400) << line;
  std::string joined;
  for (const auto& line : lines) joined += (joined.empty() ? "" : " ") + line;
  // Joining the lines with single spaces gives the text back, so wrapping drops only the space at
  // each break and loses no word.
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
  // Counts the window columns with at least one bright pixel. Rows 430 to 529 are the box: 200
  // units are 100 pixels, centred on row 480.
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
  // Only the text field changed since the first render. A stale drawing would give the same count
  // as the single narrow letter.
  platform.Render(scene);
  EXPECT_GT(litColumns(), narrow * 4);
}

// Fitting: the size chosen, the lines and whether the text stays inside its box.
TEST(Text, FitsItsBoxByShrinkingDownToItsMinimum) {
  // The flag fits says whether the text stays inside its box, shrunk whether the size ended below
  // the requested one, and lines how many lines come out.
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
    // Both box and font size scale with the density, so the outcome must be the same: 40 units in
    // a 400 box become 80 pixels in 800.
    for (float pixelsPerUnit : {1.0f, 2.0f}) {
      const Text::Fitted fitted = text.Fit(pixelsPerUnit);
      EXPECT_EQ(fitted.fits, c.fits) << c.name << " at " << pixelsPerUnit;
      // Compared in whole pixels: a size of 46 counts as shrunk below 46 at one pixel per unit and
      // below 92 at two.
      EXPECT_EQ(fitted.pixelSize < std::lround(c.size * pixelsPerUnit), c.shrunk) << c.name << " at " << pixelsPerUnit;
      // The minimum holds even when the text does not fit: the case with minimum 30 stays at 30
      // pixels or more, and at 60 or more at double density.
      EXPECT_GE(fitted.pixelSize, std::lround(c.minimum * pixelsPerUnit)) << c.name;
      EXPECT_EQ(fitted.lines.size(), c.lines) << c.name << " at " << pixelsPerUnit;
      if (c.fits) {
        // Half a pixel is allowed for rounding, so a 400 box at two pixels per unit accepts up to
        // 800.5.
        EXPECT_LE(fitted.width, c.box.x * pixelsPerUnit + 0.5f) << c.name;
        EXPECT_LE(fitted.height, c.box.y * pixelsPerUnit + 0.5f) << c.name;
      }
    }
  }
}

// What is drawn is what Fit reports: a fitted line lights no pixel outside its box, and the
// same text without fitting does.
TEST(Text, DrawsAFittedTextInsideItsBox) {
  // The run without fitting is the control: it shows that the same words at full size do spill, so
  // zero pixels outside means something.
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
        // Skips the black background and the faint edges of the letters.
        if (platform.PixelAt(x, y).r < 0.5f) continue;
        // The 200 x 60 pixel box centred in the window: columns 170 to 369 and rows 450 to 509.
        const bool in = x >= 170 && x < 370 && y >= 450 && y < 510;
        (in ? inside : outside) += 1;
      }
    }
    // Guards against an empty drawing, which would also have no pixels outside.
    EXPECT_GT(inside, 200) << bestFit;
    if (bestFit) {
      EXPECT_EQ(outside, 0);
    } else {
      EXPECT_GT(outside, 200);
    }
  }
}

// A size group: every member is drawn at the size the longest allows; a hidden member does not
// count, and a member's drawing follows a change of another member's words.
TEST(Text, ASizeGroupDrawsEveryMemberAtTheSizeTheLongestAllows) {
  Scene scene;
  HeadlessPlatform platform(540, 960);
  platform.background = Color::Rgba(0x000000FF);
  std::vector<Text*> texts;
  std::vector<Handle<Text>> group;
  const char* words[] = {"Moves", "Annulations restantes", "Best"};
  for (int i = 0; i < 3; ++i) {
    Node& node = scene.CreateNode(words[i]);
    // The boxes are centred at columns 95, 270 and 445, so they cover 10 to 180, 185 to 355 and
    // 360 to 530 without overlapping.
    node.Rect().SetFixed({0.5f, 0.5f}, {340, 80}, {(i - 1) * 350.0f, 0});  // 170 x 40 window pixels
    auto& text = node.AddComponent<Text>();
    text.text = words[i];
    text.fontSize = 60;
    text.minFontSize = 10;
    text.bestFit = true;
    text.wrap = false;
    texts.push_back(&text);
    group.push_back(HandleOf(text));
  }
  // Taken before any group is set: this is the size the long caption needs by itself, which the
  // whole group must later adopt.
  const int alone = texts[1]->Fit(0.5f).pixelSize;
  ASSERT_LT(alone, 30) << "the long caption must shrink to fit";
  EXPECT_EQ(texts[0]->Fit(0.5f).pixelSize, 30) << "without a group the short one keeps its size";
  // The height of the lit pixels of the first text.
  const auto inkHeight = [&] {
    platform.Render(scene);
    int top = -1, bottom = -1;
    for (int y = 400; y < 560; ++y)
      for (int x = 0; x < 180; ++x)
        if (platform.PixelAt(x, y).r > 0.5f) {
          if (top < 0) top = y;
          bottom = y;
        }
    return bottom - top;
  };
  const int large = inkHeight();

  // Every member gets the full list, itself included.
  for (Text* text : texts) text->sizeGroup = group;
  for (Text* text : texts) {
    EXPECT_EQ(text->Fit(0.5f).pixelSize, alone) << text->text;
    EXPECT_EQ(text->Fit(1).pixelSize, texts[1]->Fit(1).pixelSize) << text->text;
    EXPECT_TRUE(text->Fit(0.5f).fits) << text->text;
  }
  const int small = inkHeight();
  // The first text's own words have not changed, so only the group can have made its letters
  // smaller.
  EXPECT_LT(small, large * 0.8f);

  texts[1]->text = "Best";  // the long words go: the group grows back, on screen too
  EXPECT_EQ(texts[0]->Fit(0.5f).pixelSize, 30);
  // An exact match shows that the first text was redrawn at its old size although only its
  // neighbour's words changed.
  EXPECT_EQ(inkHeight(), large);
  texts[1]->text = words[1];
  EXPECT_EQ(inkHeight(), small);
  texts[1]->GetNode()->SetActive(false);
  EXPECT_EQ(texts[0]->Fit(0.5f).pixelSize, 30) << "a hidden member does not count";
}

}  // namespace
