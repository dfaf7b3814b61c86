// Screenshots of the hint bubble over the game screen, drawn by the software renderer into the
// build tree for people to look at; the checks make sure the bubble is drawn where it sits, and
// never over what covers the game screen.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/render/canvas_scaler.h"
#include "engine/render/headless_platform.h"
#include "engine/ui/image.h"
#include "flow/ui_state.h"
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
  // The white of the bubble's bottom-left, clear of the badge and the text, as drawn now.
  bool BubbleDrawn() {
    platform.Render(scene);
    const Color body = At(view.hintTransform.Get()->Rect().WorldRect().Min() + Vec2{40, 22});
    return body.r + body.g + body.b > 2.8f;
  }
  void ExpectBubbleDrawn() { EXPECT_TRUE(BubbleDrawn()) << "the white bubble is drawn"; }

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

// The bubble belongs to the game screen. A screen coming over it hides it at once (not one
// frame of it over the screen), its time stands still there, and back on the game screen it
// shows for the time it had left; a Show under a cover (an advertisement) waits unseen and
// then keeps its full time.
TEST_F(HintsScreenshots, NeverDrawnOverAScreenOrAnAdvertisement) {
  UIState& finish = *uiController->StateOf(UIViews::Finish);
  Engine::Node& shade = finish.GetNode()->AddChild("Shade");
  shade.Rect().SetStretch();
  shade.AddComponent<Engine::Image>().color = Color::Rgba(0x140C3CB0);
  bool adShowing = false;
  view.covers = {Engine::HandleOf<UIBase>(finish)};
  view.isCovered = [&adShowing] { return adShowing; };

  view.Show("use_restart_if_stuck_hint", HintPointerPosition::Left, 3, restartButton);
  RunUntil(Now() + 0.5);
  ASSERT_TRUE(BubbleDrawn());
  uiController->ChangeState(UIViews::Finish);
  Frame();
  EXPECT_FALSE(BubbleDrawn()) << "drawn over the screen as it comes in";
  RunUntil(Now() + 10);
  Shoot("hint_under_a_screen");
  EXPECT_FALSE(BubbleDrawn());
  EXPECT_TRUE(view.IsHintShown()) << "it waits";
  EXPECT_EQ(view.ShownText(), "");
  const double back = Now();
  uiController->ChangeState(UIViews::Game);
  RunUntil(back + 0.1);
  EXPECT_FALSE(BubbleDrawn()) << "drawn over the screen as it fades out";
  RunUntil(back + 0.6);
  EXPECT_TRUE(BubbleDrawn());
  EXPECT_EQ(view.ShownText(), HINT_TEXT);
  RunUntil(back + 2.5);
  EXPECT_TRUE(view.IsHintShown()) << "2.5 s were left";
  RunUntil(back + 3.0);
  EXPECT_FALSE(view.IsHintShown());

  adShowing = true;
  view.Show("use_restart_if_stuck_hint", HintPointerPosition::Left, 3, restartButton);
  RunUntil(Now() + 5);
  EXPECT_FALSE(BubbleDrawn()) << "shown over the advertisement";
  adShowing = false;
  const double closed = Now();
  RunUntil(closed + 0.5);
  EXPECT_TRUE(BubbleDrawn());
  RunUntil(closed + 2.9);
  EXPECT_TRUE(view.IsHintShown()) << "the full 3 s once seen";
  RunUntil(closed + 3.1);
  EXPECT_FALSE(view.IsHintShown());
}

}  // namespace
