// Big see-through layers drawn from their scaled copy look exactly as when scaled every frame.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>

#include "engine/render/headless_platform.h"
#include "engine/scene/scene.h"
#include "engine/ui/image.h"

namespace {

using namespace Engine;

struct LayerCase {
  const char* what;
  int width, height;  // of the window
  float alpha;        // of the cloud
  bool tinted;
  int cached;  // layers big and scaled enough to be cached: the background, clouds not too small
};

// The game's full-screen background under two clouds at sizes that are not their pictures'.
void BuildSky(Scene& scene, float alpha, bool tinted) {
  Node& sky = scene.CreateNode("Sky");
  sky.Rect().SetStretch();
  sky.AddComponent<Image>().SetSprite("background");
  for (int i = 0; i < 2; ++i) {
    Node& cloud = scene.CreateNode("Cloud " + std::to_string(i));
    cloud.Rect().SetFixed({0.5f, 0.5f}, {900.0f - 260 * i, 520.0f - 120 * i}, {-60.0f + 200 * i, 300.0f - 700 * i});
    auto& image = cloud.AddComponent<Image>();
    image.SetSprite("cloud");
    image.color = tinted ? Color{0.8f, 0.9f, 1.0f, alpha} : Color{1, 1, 1, alpha};
  }
}

std::vector<std::uint8_t> Pixels(const HeadlessPlatform& platform) {
  const SDL_Surface* s = platform.Surface();
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(s->pitch) * s->h);
  std::memcpy(bytes.data(), s->pixels, bytes.size());
  return bytes;
}

TEST(LayerCache, CachedLayersDrawTheSamePixels) {
  const LayerCase cases[] = {
      {"phone canvas (the background unscaled), opaque clouds", 1080, 1920, 1.0f, false, 2},
      {"a small window, see-through clouds", 540, 960, 0.6f, false, 3},
      {"a small window, opaque clouds", 540, 960, 1.0f, false, 3},
      {"a wide window (letterboxed: small clouds), tinted clouds", 900, 700, 0.85f, true, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Scene scene;
    BuildSky(scene, c.alpha, c.tinted);
    HeadlessPlatform direct(c.width, c.height), cached(c.width, c.height);
    direct.GetRenderer().SetLayerCache(false);
    for (int frame = 0; frame < 3; ++frame) {
      direct.Render(scene);
      cached.Render(scene);
    }
    EXPECT_EQ(cached.GetRenderer().CachedLayerDraws(), c.cached);
    EXPECT_EQ(direct.GetRenderer().CachedLayerDraws(), 0);
    EXPECT_TRUE(Pixels(direct) == Pixels(cached));
  }
}

TEST(LayerCache, ALayerWhoseSizeChangesEveryFrameIsNeverCached) {
  Scene scene;
  BuildSky(scene, 1.0f, false);
  Node* cloud = scene.Find("Cloud 0");
  ASSERT_NE(cloud, nullptr);
  HeadlessPlatform platform(540, 960);
  for (int frame = 0; frame < 5; ++frame) {
    cloud->Rect().sizeDelta.x += 10;
    platform.Render(scene);
  }
  // Only the still ones: the background and the other cloud.
  EXPECT_EQ(platform.GetRenderer().CachedLayerDraws(), 2);
}

}  // namespace
