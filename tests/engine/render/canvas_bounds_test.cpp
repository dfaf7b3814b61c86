// Nothing of the canvas is drawn in the bars of a window of another shape: pictures, fills and
// rotated pictures that reach past the canvas's edge are cut there, on every drawing path.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/render/canvas_scaler.h"
#include "engine/render/headless_platform.h"
#include "engine/scene/scene.h"
#include "engine/ui/image.h"
#include "tests/support/pixels.h"

namespace {

using namespace Engine;

using TestSupport::PackedRgba;

// The sky with clouds hanging past the left and right edges (big layers: cached from the
// second frame), a plain band wider than the canvas and a tilted picture over a corner.
void BuildSpillingSky(Scene& scene) {
  Node& sky = scene.CreateNode("Sky");
  sky.Rect().SetStretch();
  sky.AddComponent<Image>().SetSprite("background");
  const struct {
    Vec2 anchor, size, position;
  } clouds[] = {{{0, 1}, {900, 400}, {100, -500}}, {{1, 0}, {1000, 420}, {-100, 400}}};
  for (const auto& c : clouds) {
    Node& cloud = scene.CreateNode("Cloud");
    cloud.Rect().SetFixed(c.anchor, c.size, c.position);
    cloud.AddComponent<Image>().SetSprite("cloud");
  }
  Node& band = scene.CreateNode("Band");
  band.Rect().SetFixed({0.5f, 0.5f}, {3000, 200});
  band.AddComponent<Image>().color = Color::Rgba(0xFF3050FF);
  Node& tilted = scene.CreateNode("Tilted");
  tilted.Rect().SetFixed({1, 1}, {500, 500});
  tilted.Rect().rotation = 30;
  tilted.AddComponent<Image>().SetSprite("cloud");
}

TEST(CanvasBounds, TheBarsShowOnlyTheBackground) {
  const struct {
    const char* what;
    int width, height;
  } cases[] = {
      {"landscape full screen", 1920, 1080},
      {"a small landscape window", 960, 540},
      {"a tall narrow window (bars above and below)", 600, 1500},
      {"an odd size (the canvas edge between pixels)", 777, 613},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Scene scene;
    BuildSpillingSky(scene);
    HeadlessPlatform platform(c.width, c.height);
    const PixelRect canvas = CanvasScaler::Fit(c.width, c.height).PixelBounds();
    ASSERT_TRUE(canvas.x > 0 || canvas.y > 0) << "the case has bars";
    const std::uint32_t bar = PackedRgba(platform.background);
    for (int frame = 0; frame < 3; ++frame) {
      platform.Render(scene);
      int drawnInBars = 0, firstX = -1, firstY = -1;
      for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
          const bool inside =
              x >= canvas.x && x < canvas.x + canvas.width && y >= canvas.y && y < canvas.y + canvas.height;
          if (inside || PackedRgba(platform.PixelAt(x, y)) == bar) continue;
          if (drawnInBars++ == 0) firstX = x, firstY = y;
        }
      }
      EXPECT_EQ(drawnInBars, 0) << "frame " << frame << ": first at " << firstX << "," << firstY;
      // The band reaches the canvas's edges: drawn right up to them, in the canvas.
      const int middle = canvas.y + canvas.height / 2;
      EXPECT_NE(PackedRgba(platform.PixelAt(canvas.x, middle)), bar);
      EXPECT_NE(PackedRgba(platform.PixelAt(canvas.x + canvas.width - 1, middle)), bar);
    }
    // The last frame drew from the caches (the layers' copies, or the backdrop made of them).
    EXPECT_GT(platform.GetRenderer().CachedLayerDraws() + platform.GetRenderer().CachedBackdrops(), 0u)
        << "the cached layers were cut as well";
  }
}

}  // namespace
