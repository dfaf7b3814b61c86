// Pictures of the profile, the achievement screen mid-animation and the achievement pop-up,
// drawn by the software renderer into the build tree for people to look at. The checks only
// make sure each picture shows its view.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <utility>

#include "achievements/screens/achievement_screen_prefabs.h"
#include "engine/core/random.h"
#include "engine/device/device_info.h"
#include "engine/device/url_opener.h"
#include "engine/render/canvas_scaler.h"
#include "engine/render/headless_platform.h"
#include "engine/ui/image.h"
#include "engine/ui/mask.h"
#include "engine/ui/slider.h"
#include "flow/ui_controller.h"
#include "presentation/prefab_kit.h"
#include "tests/achievements/screens/screens_fixture.h"

namespace {

using namespace Lumivar;

constexpr int W = 720, H = 1280;

class AchievementScreenshots : public ScreensTest::ScreensFixture {
 protected:
  AchievementScreenshots() : platform(W, H) {
    Engine::Random::SetSeedSource([n = std::uint64_t{20241223}]() mutable { return n++; });
    Engine::Node& backdrop = scene.CreateNode("Backdrop");
    backdrop.Rect().SetStretch();
    backdrop.AddComponent<Engine::Image>().SetSprite("background");
    std::filesystem::create_directories(LUMIVAR_SCREENSHOT_DIR);
  }
  ~AchievementScreenshots() override { Engine::Random::SetSeedSource({}); }

  void Shoot(const std::string& name) {
    platform.Render(scene);
    EXPECT_TRUE(platform.Screenshot(std::filesystem::path(LUMIVAR_SCREENSHOT_DIR) / (name + ".png")));
  }
  Engine::Color At(Engine::Vec2 canvas) {
    Engine::Point p = Engine::CanvasScaler::Fit(W, H).ToScreen(canvas);
    return platform.PixelAt(static_cast<int>(p.x), static_cast<int>(p.y));
  }

  Engine::HeadlessPlatform platform;
};

TEST_F(AchievementScreenshots, Profile) {
  manager->Progress(AchievementProgress::LevelCompleted(37));
  for (int value : {50, 50, 10}) manager->Progress(AchievementProgress::Undo(value));
  manager->Progress(AchievementProgress::LevelReload(6));
  Engine::FixedDeviceInfo device;
  device.version = "1.4.2";
  Engine::RecordingUrlOpener opener;
  SoundController::SetIsSoundOn(true);
  auto& view = Prefabs::CreateProfileView(scene.Root());
  view.Initialize(*manager, device, opener);
  Frame();
  view.Show();
  RunUntil(Now() + 0.4);
  Shoot("profile");
  const Engine::Color panel = At(view.GetNode()->Find("Panel")->Rect().WorldRect().Center() + Engine::Vec2{-300, -780});
  EXPECT_GT(panel.r + panel.g + panel.b, 2.5f) << "the light panel is drawn";
}

TEST_F(AchievementScreenshots, AchievementScreenMidAnimation) {
  manager->Progress(AchievementProgress::LevelCompleted(50));
  Engine::Node& canvas = scene.CreateNode("Canvas");
  canvas.Rect().SetStretch();
  canvas.AddChild("Finish").AddComponent<UIState>(UIViews::Finish);
  auto& view = Prefabs::CreateAchievementView(canvas);
  view.Initialize(*manager);
  auto& controller = scene.CreateNode("UI").AddComponent<UIController>();
  controller.initialState = UIViews::Finish;
  controller.Initialize();
  Frame();
  controller.SetDefaultState();
  controller.ChangeState(UIViews::Achievement);
  RunUntil(Now() + 1.6);
  Shoot("achievement_view");
  EXPECT_EQ(view.achievementAnim->headerText->text, "Rookie");
}

TEST_F(AchievementScreenshots, PopUp) {
  manager->Progress(AchievementProgress::Undo(49));
  auto& popUp = Prefabs::CreateAchievementPopUpView(scene.Root());
  popUp.Initialize(*manager);
  Frame();
  manager->Progress(AchievementProgress::Undo(1));
  RunUntil(Now() + 0.8);
  Shoot("achievement_pop_up");
  EXPECT_GT(popUp.checkMarkImage->fillAmount, 0.4f);
}

// The green fill of an achievement's progress bar is one even colour from cap to cap at every
// fraction: no column inside it is lighter than the fill (the light track showing through a
// gap between the fill's sliced pieces read as a white seam).
TEST_F(AchievementScreenshots, TheProgressFillHasNoLightSeamAtAnyFraction) {
  Engine::Node& canvas = scene.CreateNode("Canvas");
  canvas.Rect().SetStretch();
  // Inside a clip, as in the profile's scrolling list: clipped pictures take the geometry path.
  Engine::Node& list = canvas.AddChild("List");
  list.Rect().SetStretch();
  list.AddComponent<Engine::Mask>();
  UIAchievementItem& item = Prefabs::CreateAchievementItem(list);
  Engine::Slider& slider = *item.progressSlider.Get();
  slider.minValue = 0;
  slider.maxValue = 1;
  Frame();
  const Engine::Color green = Prefabs::Theme::GREEN;
  constexpr int STEPS = 400;
  int scanned = 0;
  // The game's window at its usual sizes: the seam comes and goes with the scale.
  for (const auto& [width, height] : {std::pair{W, H}, std::pair{540, 960}, std::pair{270, 480}}) {
    Engine::HeadlessPlatform window(width, height);
    const auto scaler = Engine::CanvasScaler::Fit(width, height);
    for (int i = 0; i <= STEPS; ++i) {
      slider.SetValueWithoutNotify(static_cast<float>(i) / STEPS);
      const Engine::Rect fill = slider.fillRect->Rect().WorldRect();
      const Engine::Point left = scaler.ToScreen(Engine::Vec2{fill.x, fill.y + fill.height / 2});
      const Engine::Point right = scaler.ToScreen(Engine::Vec2{fill.x + fill.width, fill.y + fill.height / 2});
      window.Render(scene);
      // The caps' outermost columns are soft; everything between is the fill.
      const int y = static_cast<int>(left.y);
      for (int x = static_cast<int>(std::ceil(left.x)) + 2; x < static_cast<int>(std::floor(right.x)) - 2; ++x) {
        const Engine::Color c = window.PixelAt(x, y);
        ++scanned;
        ASSERT_LE(c.r + c.g + c.b, green.r + green.g + green.b + 0.03f)
            << "a light column at x " << x << " of " << left.x << ".." << right.x << " at fraction " << i << "/"
            << STEPS << " in a " << width << "x" << height << " window";
      }
    }
  }
  EXPECT_GT(scanned, 20000) << "the fill was scanned";
}

}  // namespace
