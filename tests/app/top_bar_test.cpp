// The top bar's menu and restart buttons stay in sight and in reach while the achievement
// pop-up shows: the card rests between them, the buttons are drawn as without it, and taps
// reach them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "achievements/screens/ui_achievement_pop_up_view.h"
#include "engine/input/input_system.h"
#include "engine/ui/button.h"
#include "tests/app/game_fixture.h"
#include "tests/support/pixels.h"

namespace Lumivar::TestGame {
namespace {

class TopBar : public GameFixture {
 protected:
  TopBar() : GameFixture(540, 960) {}

  Engine::Node& Control(const std::string& name) {
    const Engine::Node* node = Automation::FindControl(scene, name);
    if (!node) throw std::runtime_error("no " + name);
    return const_cast<Engine::Node&>(*node);
  }
  // The pixels of a control's square as drawn now.
  std::vector<std::uint32_t> PixelsOf(const Engine::Node& node) {
    platform->drawEveryFrame = true;
    platform->Render(scene);
    platform->drawEveryFrame = false;
    const Engine::Rect r = node.Rect().WorldRect();
    const float scale = static_cast<float>(platform->Width()) / Engine::RectTransform::CANVAS_WIDTH;
    std::vector<std::uint32_t> pixels;
    for (int y = static_cast<int>((Engine::RectTransform::CANVAS_HEIGHT - r.y - r.height) * scale);
         y < static_cast<int>((Engine::RectTransform::CANVAS_HEIGHT - r.y) * scale); ++y)
      for (int x = static_cast<int>(r.x * scale); x < static_cast<int>((r.x + r.width) * scale); ++x) {
        pixels.push_back(TestSupport::PackedRgba(platform->PixelAt(x, y)));
      }
    return pixels;
  }
  static bool Overlap(const Engine::Rect& a, const Engine::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
  }
  // Twenty-four restarts: the next passes "Fresh Start", a pop-up achievement.
  void AlmostFreshStart() {
    std::string script = "ads fill off\ngoto 8\nsettle\n";  // no interstitial comes between
    for (int i = 0; i < 24; ++i) script += "tap restart\nwait 0.3\n";
    Play(script + "settle");
  }
};

TEST_F(TopBar, TheAchievementPopUpLeavesTheButtonsInSightAndReach) {
  Start();
  AlmostFreshStart();
  Engine::Node& menu = Control("menu");
  Engine::Node& restart = Control("restart");
  std::vector<std::uint32_t> menuShown, restartShown;

  Play("tap restart");
  const UIAchievementPopUpView& popUp = *game.achievementPopUpView;
  ASSERT_TRUE(popUp.IsShown());
  const Engine::Node& card = *popUp.achievementRectTransform.Get();
  // All the way down and for as long as it rests there.
  for (int step = 1; step <= 10; ++step) {
    Play("wait 0.25");
    ASSERT_TRUE(popUp.IsShown()) << "at " << step * 0.25 << " s";
    const Engine::Rect shown = card.Rect().WorldRect();
    EXPECT_FALSE(Overlap(shown, menu.Rect().WorldRect())) << "at " << step * 0.25 << " s";
    EXPECT_FALSE(Overlap(shown, restart.Rect().WorldRect())) << "at " << step * 0.25 << " s";
    if (step != 4) continue;
    // At rest: in sight, the buttons drawn as without it, its name readable.
    EXPECT_LT(shown.y + shown.height, Engine::RectTransform::CANVAS_HEIGHT) << "the card is in sight";
    menuShown = PixelsOf(menu);
    restartShown = PixelsOf(restart);
    // The taps the buttons would take reach them: the menu's is looked up, the restart's made.
    auto& input = scene.System<Engine::InputSystem>();
    EXPECT_EQ(input.HandlerAt(menu.Rect().WorldRect().Center()),
              dynamic_cast<Engine::IPointerHandler*>(menu.GetComponent<Engine::Button>()));
    Play("tap restart");
    Play(R"(match achievements "Restart_25_times","passedTimes":1,"progress":1\.0)");
    const auto* header = popUp.achievementItem->headerText.Get();
    ASSERT_NE(header, nullptr);
    const Engine::Text::Fitted fitted = header->Fit();
    EXPECT_TRUE(fitted.fits);
    EXPECT_GE(fitted.pixelSize, header->fontSize * 0.75f);
  }
  // Once it has gone the buttons look as they did under it (the menu now with its mark).
  Play("wait 3\nsettle");
  ASSERT_FALSE(popUp.IsShown());
  EXPECT_EQ(PixelsOf(menu), menuShown) << "the menu button is drawn as without the pop-up";
  EXPECT_EQ(PixelsOf(restart), restartShown) << "the restart button is drawn as without the pop-up";
}

}  // namespace
}  // namespace Lumivar::TestGame
