#include "engine/ui/text.h"

#include <gtest/gtest.h>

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

}  // namespace
