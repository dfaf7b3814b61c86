#include <gtest/gtest.h>

#include "engine/render/headless_platform.h"
#include "tests/engine/render/showcase_scene.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(ShowcaseShot, Writes) {
  Engine::Scene scene;
  auto shot = TestScenes::BuildShowcase(scene);
  Engine::HeadlessPlatform platform(540, 960);
  platform.Render(scene);
  ASSERT_TRUE(platform.Screenshot("/tmp/eb_showcase.png"));
}

}  // namespace
