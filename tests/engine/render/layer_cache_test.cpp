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
  int cached;     // layers big and scaled enough to be cached: the background, clouds not too small
  bool backdrop;  // two or more of them open the frame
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
      {"phone canvas (the background unscaled), opaque clouds", 1080, 1920, 1.0f, false, 2, false},
      {"a small window, see-through clouds", 540, 960, 0.6f, false, 3, true},
      {"a small window, opaque clouds", 540, 960, 1.0f, false, 3, true},
      {"a wide window (letterboxed: small clouds), tinted clouds", 900, 700, 0.85f, true, 2, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Scene scene;
    BuildSky(scene, c.alpha, c.tinted);
    HeadlessPlatform direct(c.width, c.height), cached(c.width, c.height);
    direct.GetRenderer().SetLayerCache(false);
    for (int frame = 0; frame < 2; ++frame) {
      direct.Render(scene);
      cached.Render(scene);
    }
    EXPECT_EQ(cached.GetRenderer().CachedLayerDraws(), c.cached);
    EXPECT_EQ(direct.GetRenderer().CachedLayerDraws(), 0);
    EXPECT_TRUE(Pixels(direct) == Pixels(cached));
    // The third frame copies the backdrop when big layers open the frame.
    direct.Render(scene);
    cached.Render(scene);
    EXPECT_EQ(cached.GetRenderer().CachedBackdrops(), c.backdrop ? 1u : 0u);
    EXPECT_TRUE(Pixels(direct) == Pixels(cached));
  }
}

// The backdrop (the sky under its clouds) is copied whole while it holds; a frame that changes
// it, or draws something over it, still shows exactly what drawing each layer shows.
TEST(LayerCache, TheBackdropIsCopiedWhileItHoldsAndRedrawnWhenItChanges) {
  Scene scene;
  BuildSky(scene, 0.7f, true);
  Node& flask = scene.CreateNode("Flask");
  flask.Rect().SetFixed({0.5f, 0.5f}, {120, 300}, {0, 0});
  flask.AddComponent<Image>().SetSprite("flask_glass");
  auto& cloud = *scene.Find("Cloud 1")->GetComponent<Image>();
  HeadlessPlatform direct(540, 960), cached(540, 960);
  direct.GetRenderer().SetLayerCache(false);
  struct Step {
    const char* what;
    float cloudAlpha;
    std::uint64_t backdrops;  // copied from the cache so far
  };
  const Step steps[] = {
      {"first frame", 0.7f, 0},  {"second frame: now known steady", 0.7f, 0},
      {"steady", 0.7f, 1},       {"the cloud fades", 0.5f, 1},
      {"and again", 0.4f, 1},    {"steady again", 0.4f, 1},
      {"copied again", 0.4f, 2},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    cloud.color.a = step.cloudAlpha;
    direct.Render(scene);
    cached.Render(scene);
    EXPECT_EQ(cached.GetRenderer().CachedBackdrops(), step.backdrops);
    EXPECT_TRUE(Pixels(direct) == Pixels(cached));
  }
  EXPECT_EQ(direct.GetRenderer().CachedBackdrops(), 0u);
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
