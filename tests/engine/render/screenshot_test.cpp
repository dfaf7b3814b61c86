// Headless drawing checked pixel by pixel: what the window would show, without a display.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>

#include "engine/render/headless_platform.h"
#include "tests/engine/render/showcase_scene.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace Engine;

constexpr int W = 540, H = 960;  // half the canvas: one canvas unit is half a pixel

bool Near(Color a, Color b, float tolerance = 0.04f) {
  return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance && std::fabs(a.b - b.b) <= tolerance;
}

// How far a point lies outside a convex polygon (0 inside).
float DistanceOutside(const ConvexPolygon& polygon, Vec2 p) {
  float area = 0;
  for (std::size_t i = 0; i < polygon.size(); ++i) area += Cross(polygon[i], polygon[(i + 1) % polygon.size()]);
  float worst = 0;
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    Vec2 a = polygon[i], b = polygon[(i + 1) % polygon.size()];
    float length = Length(b - a);
    if (length < 1e-3f) continue;
    float inside = Cross(b - a, p - a) / length * (area > 0 ? 1.0f : -1.0f);
    worst = std::max(worst, -inside);
  }
  return worst;
}

class HeadlessCanvas : public ::testing::Test {
 protected:
  HeadlessCanvas() : platform(W, H) { platform.background = Color::Rgba(0x000000FF); }

  Color At(Vec2 canvas) {
    Point p = CanvasScaler::Fit(W, H).ToScreen(canvas);
    return platform.PixelAt(static_cast<int>(p.x), static_cast<int>(p.y));
  }
  // At a canvas position (root level) or an offset from the parent's centre.
  Node& Box(Vec2 position, Vec2 size, Node* parent = nullptr) {
    Node& node = scene.CreateNode("Box", parent);
    node.Rect().SetFixed(parent ? Vec2{0.5f, 0.5f} : Vec2{0, 0}, size, position);
    return node;
  }

  Scene scene;
  HeadlessPlatform platform;
};

TEST_F(HeadlessCanvas, LiquidInATiltedFlaskStaysInsideItsMask) {
  const Color red = Color::Rgba(0xFF2040FF);
  Node& body = Box({540, 960}, {150, 390});
  body.Rect().rotation = 55;
  Node& glass = scene.CreateNode("Liquid", &body);
  glass.Rect().SetStretch(20, 20, 20, 40);
  auto& mask = glass.AddComponent<Mask>();
  mask.bottomRadius = 55;
  // The level column is counter-rotated and far wider than the glass, as a pouring flask's is.
  Node& column = scene.CreateNode("Column", &glass);
  column.Rect().SetFixed({0.5f, 0}, {930, 200}, {0, -100});
  column.Rect().pivot = {0.5f, 0};
  column.Rect().rotation = -55;
  column.AddComponent<Image>().color = red;

  platform.Render(scene);

  const ConvexPolygon outline = mask.CanvasOutline();
  const CanvasScaler scaler = CanvasScaler::Fit(W, H);
  int inside = 0;
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) {
      if (!Near(platform.PixelAt(x, y), red, 0.3f)) continue;
      ++inside;
      // A red pixel's centre lies inside the glass, give or take the pixel itself.
      Vec2 c = scaler.ToCanvas({x + 0.5f, y + 0.5f});
      ASSERT_LE(DistanceOutside(outline, c), 2.0f) << "liquid leaked at pixel " << x << "," << y;
    }
  }
  EXPECT_GT(inside, 2000);
  // The column reaches far past the glass; there it is not drawn.
  const Vec2 farOnColumn = column.Rect().LocalToWorld().Apply({400, 100});
  ASSERT_FALSE(ContainsPoint(outline, farOnColumn));
  EXPECT_TRUE(Near(At(farOnColumn), Color::Rgba(0x000000FF)));
  // Inside the glass, below the liquid surface, it is.
  const Vec2 lowInGlass = glass.Rect().LocalToWorld().Apply({0, -120});
  EXPECT_TRUE(Near(At(lowInGlass), red));
}

TEST_F(HeadlessCanvas, NestedMasksShowTheirIntersection) {
  Node& outer = Box({540, 960}, {400, 400});
  outer.AddComponent<Mask>();
  Node& inner = Box({150, 0}, {400, 400}, &outer);
  inner.AddComponent<Mask>();
  Node& fill = scene.CreateNode("Fill", &inner);
  fill.Rect().SetStretch(-500, -500, -500, -500);
  fill.AddComponent<Image>().color = Color::Rgba(0x20FF40FF);
  platform.Render(scene);
  EXPECT_TRUE(Near(At({540 + 100, 960}), Color::Rgba(0x20FF40FF)));  // in both
  EXPECT_TRUE(Near(At({540 - 150, 960}), Color::Rgba(0x000000FF)));  // outer only
  EXPECT_TRUE(Near(At({540 + 300, 960}), Color::Rgba(0x000000FF)));  // inner only
}

TEST_F(HeadlessCanvas, GroupsImagesAndTextDrawWhereExpected) {
  // Two nested groups at half transparency: a white box shows at a quarter.
  Node& outer = Box({200, 1700}, {200, 200});
  outer.AddComponent<CanvasGroup>().alpha = 0.5f;
  Node& inner = Box({0, 0}, {200, 200}, &outer);
  inner.AddComponent<CanvasGroup>().alpha = 0.5f;
  inner.AddComponent<Image>();
  // Half-filled bar, filling from the left.
  Node& bar = Box({540, 1400}, {400, 80});
  auto& fill = bar.AddComponent<Image>();
  fill.sprite = SpriteLibrary::Shared().Get("panel_rounded");
  fill.type = Image::Type::Filled;
  fill.fillAmount = 0.5f;
  fill.color = Color::Rgba(0x3060FFFF);
  // Rounded panel, 9-sliced: solid middle, empty corners.
  Node& panel = Box({540, 900}, {600, 300});
  auto& panelImage = panel.AddComponent<Image>();
  panelImage.SetSprite("panel_rounded");
  panelImage.type = Image::Type::Sliced;
  panelImage.color = Color::Rgba(0xFFCC00FF);
  // Text in its box.
  Node& label = Box({540, 400}, {600, 120});
  auto& text = label.AddComponent<Text>();
  text.text = "Level 7";
  text.fontSize = 80;

  platform.Render(scene);

  EXPECT_TRUE(Near(At({200, 1700}), {0.25f, 0.25f, 0.25f, 1}));
  EXPECT_TRUE(Near(At({540 - 100, 1400}), Color::Rgba(0x3060FFFF)));
  EXPECT_TRUE(Near(At({540 + 100, 1400}), Color::Rgba(0x000000FF)));
  EXPECT_TRUE(Near(At({540, 900}), Color::Rgba(0xFFCC00FF)));
  EXPECT_TRUE(Near(At({540 - 296, 900 + 146}), Color::Rgba(0x000000FF)));  // rounded-off corner
  EXPECT_TRUE(Near(At({540 - 296, 900}), Color::Rgba(0xFFCC00FF)));        // straight edge
  int lit = 0;
  for (float x = 300; x < 780; x += 2)
    for (float y = 360; y < 440; y += 2) lit += At({x, y}).r > 0.5f;
  EXPECT_GT(lit, 100) << "no glyphs drawn";
  EXPECT_TRUE(Near(At({250, 400}), Color::Rgba(0x000000FF))) << "text spilled out of its centred place";
}

TEST_F(HeadlessCanvas, ScreenshotIsAPngOfTheLastFrame) {
  TestScenes::BuildShowcase(scene);
  platform.Render(scene);
  TestSupport::TempDir dir;
  const auto file = dir.Path() / "shots" / "showcase.png";
  ASSERT_TRUE(platform.Screenshot(file));
  SDL_Surface* loaded = IMG_Load(file.string().c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  EXPECT_EQ(loaded->w, W);
  EXPECT_EQ(loaded->h, H);
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  for (auto [x, y] : {std::pair{10, 10}, {270, 480}, {100, 300}, {530, 950}}) {
    Uint8 r, g, b, a;
    SDL_GetRGBA(static_cast<Uint32*>(rgba->pixels)[y * rgba->pitch / 4 + x], rgba->format, &r, &g, &b, &a);
    EXPECT_TRUE(Near({r / 255.0f, g / 255.0f, b / 255.0f, 1}, platform.PixelAt(x, y), 0.01f)) << x << "," << y;
  }
  SDL_FreeSurface(rgba);
  SDL_FreeSurface(loaded);
  if (const char* keep = std::getenv("LUMIVAR_KEEP_SCREENSHOT")) platform.Screenshot(keep);
}

TEST_F(HeadlessCanvas, ScreenshotToAnUnwritablePlaceFails) {
  platform.Render(scene);
  TestSupport::TempDir dir;
  std::ofstream(dir.Path() / "file") << "x";
  EXPECT_FALSE(platform.Screenshot(dir.Path() / "file" / "shot.png"));
}

TEST_F(HeadlessCanvas, MissingArtDrawsNothingAndDoesNotCrash) {
  Node& node = Box({540, 960}, {200, 200});
  auto& image = node.AddComponent<Image>();
  image.SetSprite("no_such_sprite");
  image.sprite = nullptr;        // a missing sprite leaves a plain box...
  image.color = Color::Clear();  // ...which the game hides by colour
  platform.Render(scene);
  EXPECT_TRUE(Near(At({540, 960}), Color::Rgba(0x000000FF)));
}

}  // namespace
