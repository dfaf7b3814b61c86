// Pictures of the rate-us screen (four stars lit) and its feedback form, drawn by the software
// renderer into the build tree for people to look at.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/render/canvas_scaler.h"
#include "engine/render/headless_platform.h"
#include "engine/ui/image.h"
#include "localization/localization_manager.h"
#include "monetisation/rate_prefabs.h"
#include "tests/presentation/scene_fixture.h"

namespace {

using namespace Lumivar;

constexpr int W = 720, H = 1280;

class RateScreenshots : public PresentationTest::SceneFixture {
 protected:
  RateScreenshots() : platform(W, H) {
    // Localization is initialized before the view is created, and the view is entered only after a
    // frame has run.
    scene.CreateNode("Localization")
        .AddComponent<LocalizationManager>(LoadLocalizationAssets(LUMIVAR_ASSETS_DIR), "en")
        .Initialize();
    Engine::Node& backdrop = scene.CreateNode("Backdrop");
    backdrop.Rect().SetStretch();
    backdrop.AddComponent<Engine::Image>().SetSprite("background");
    view = &Prefabs::CreateRateView(scene.Root());
    Frame();
    view->Enter();
    RunUntil(Now() + 0.4);
    std::filesystem::create_directories(LUMIVAR_SCREENSHOT_DIR);
  }
  // The manager keeps shared state beyond this scene, so it is reset before the next test sets up
  // its own.
  ~RateScreenshots() override { LocalizationManager::ResetShared(); }

  void Shoot(const std::string& name) {
    platform.Render(scene);
    EXPECT_TRUE(platform.Screenshot(std::filesystem::path(LUMIVAR_SCREENSHOT_DIR) / (name + ".png")));
  }
  // Finds the centre of the node on screen with the same W by H fit and reads that pixel, the
  // fractions cut off. Call it after Shoot, which renders the scene.
  Engine::Color At(Engine::Node& node) {
    Engine::Point p = Engine::CanvasScaler::Fit(W, H).ToScreen(node.Rect().WorldRect().Center());
    return platform.PixelAt(static_cast<int>(p.x), static_cast<int>(p.y));
  }

  Engine::HeadlessPlatform platform;
  UIRateView* view = nullptr;
};

TEST_F(RateScreenshots, StarsLit) {
  // Lights indexes 0 to 3 and leaves 4 out, so the samples at 1 and 4 below take one star of each
  // kind.
  for (int i = 0; i < 5; ++i) view->starButtons[i]->SetIsOn(i < 4);
  Frames(2);
  Shoot("rate_us");
  const Engine::Color lit = At(*view->starButtons[1]->GetNode());
  const Engine::Color out = At(*view->starButtons[4]->GetNode());
  // The sum measures yellowness: a grey of 150, 150, 150 gives 0, a gold of 200, 160, 40 gives
  // 280.
  EXPECT_GT(lit.r + lit.g - 2 * lit.b, out.r + out.g - 2 * out.b) << "lit stars are gold, the last one grey";
}

TEST_F(RateScreenshots, FeedbackForm) {
  view->OnStarButtonClicked(1);
  view->feedbackInputField->SetText("More levels with six colours, please!");
  Frames(2);
  Shoot("rate_us_feedback");
  EXPECT_TRUE(view->feedbackView->ActiveSelf());
}

}  // namespace
