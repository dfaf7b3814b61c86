// Screenshots of the hint bubble over the game screen, drawn by the software renderer into the
// build tree for people to look at; the checks only make sure the bubble is drawn where it sits.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/render/canvas_scaler.h"
#include "engine/render/headless_platform.h"
#include "localization/localization_manager.h"
#include "presentation/hints/ui_hints_view.h"
#include "tests/presentation/hints/hints_fixture.h"

namespace {

using namespace Lumivar;
using Engine::Color;
using Engine::Vec2;

constexpr int W = 720, H = 1280;

class HintsScreenshots : public HintsTest::HintsFixture {
 protected:
  HintsScreenshots() : platform(W, H), view(BuildHintsView()) {
    std::filesystem::create_directories(LUMIVAR_SCREENSHOT_DIR);
    levels.globalLevelId = 12;
    board->Enter();
    Frame();
  }

  void Shoot(const std::string& name) {
    platform.Render(scene);
    EXPECT_TRUE(platform.Screenshot(std::filesystem::path(LUMIVAR_SCREENSHOT_DIR) / (name + ".png")));
  }
  Color At(Vec2 canvas) {
    Engine::Point p = Engine::CanvasScaler::Fit(W, H).ToScreen(canvas);
    return platform.PixelAt(static_cast<int>(p.x), static_cast<int>(p.y));
  }
  void ExpectBubbleDrawn() {
    // The bubble's bottom-left, clear of the badge and the text.
    const Color body = At(view.hintTransform.Get()->Rect().WorldRect().Min() + Vec2{40, 22});
    EXPECT_GT(body.r + body.g + body.b, 2.8f) << "the white bubble is drawn";
  }

  Engine::HeadlessPlatform platform;
  UIHintsView& view;
};

TEST_F(HintsScreenshots, RestartHintUnderTheTopRightButton) {
  view.Show("use_restart_if_stuck_hint", HintPointerPosition::Left, 3, restartButton);
  RunUntil(Now() + 0.4);
  Shoot("restart_hint");
  ExpectBubbleDrawn();
}

TEST_F(HintsScreenshots, LongTextAndTheOtherPointers) {
  LocalizationManager::Instance()->ChangeLanguage("ru");
  view.Show("use_restart_if_stuck_hint", HintPointerPosition::Left, 3, restartButton);
  RunUntil(Now() + 0.4);
  Shoot("restart_hint_ru");
  ExpectBubbleDrawn();
  LocalizationManager::Instance()->ChangeLanguage("en");
  view.Show("switch_modes_hint", HintPointerPosition::Right, 3, menuButton);
  RunUntil(Now() + 0.4);
  Shoot("hint_right_menu");
  view.Show("switch_modes_hint", HintPointerPosition::Center, 3);
  RunUntil(Now() + 0.4);
  Shoot("hint_center_rest");
  ExpectBubbleDrawn();
}

}  // namespace
