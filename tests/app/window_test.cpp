// The game in a desktop window: in a window of another shape (landscape, full screen) nothing
// of it shows in the bars beside the canvas, and the mouse wheel scrolls the profile's list
// under the pointer — both checked in the pixels drawn.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "achievements/screens/ui_profile_view.h"
#include "engine/render/canvas_scaler.h"
#include "tests/app/game_fixture.h"
#include "tests/support/pixels.h"

namespace Lumivar::TestGame {
namespace {

using TestSupport::PackedRgba;

// The frame as the window would show it now.
void Draw(Engine::HeadlessPlatform& platform, Engine::Scene& scene) {
  platform.drawEveryFrame = true;
  platform.Render(scene);
  platform.drawEveryFrame = false;
}

class LandscapeWindow : public GameFixture {
 protected:
  LandscapeWindow() : GameFixture(960, 540) {}

  // Pixels of the bars that are not the bars' own colour.
  int DrawnInTheBars() {
    Draw(*platform, scene);
    const Engine::PixelRect canvas = Engine::CanvasScaler::Fit(platform->Width(), platform->Height()).PixelBounds();
    const std::uint32_t bar = PackedRgba(platform->background);
    int drawn = 0;
    for (int y = 0; y < platform->Height(); ++y) {
      for (int x = 0; x < platform->Width(); ++x) {
        if (x >= canvas.x && x < canvas.x + canvas.width) continue;
        drawn += PackedRgba(platform->PixelAt(x, y)) != bar;
      }
    }
    return drawn;
  }
};

TEST_F(LandscapeWindow, NothingOfTheGameShowsInTheBars) {
  Start();
  const struct {
    const char* what;
    const char* script;
  } moments[] = {
      {"the first lesson", "settle"},
      {"a sixteen-flask board with its clouds", "goto 1032\nsettle"},
      {"a pour in flight", "tap flask 0\ntap flask 15\nwait 0.5"},
      {"the profile over the board", "settle\ntap menu\nsettle"},
      {"the finish screen's confetti", "tap profile.close\nsettle\ngoto 5\nsettle\nsolve\nwait 1.2"},
  };
  for (const auto& moment : moments) {
    Play(moment.script);
    EXPECT_EQ(DrawnInTheBars(), 0) << moment.what;
  }
}

class ProfileWheel : public GameFixture {
 protected:
  ProfileWheel() : GameFixture(540, 960) {}

  std::vector<std::uint32_t> Frame() {
    Draw(*platform, scene);
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < platform->Height(); ++y)
      for (int x = 0; x < platform->Width(); ++x) pixels.push_back(PackedRgba(platform->PixelAt(x, y)));
    return pixels;
  }
  // The list's inside in window pixels, clear of its rounded frame.
  Engine::PixelRect ListInside() const {
    const Engine::Rect list = game.profileView->achievementScrollRect->GetNode()->Rect().WorldRect();
    const float scale = static_cast<float>(platform->Width()) / Engine::RectTransform::CANVAS_WIDTH;
    const int margin = 30;
    return {static_cast<int>(list.x * scale) + margin,
            static_cast<int>((Engine::RectTransform::CANVAS_HEIGHT - list.y - list.height) * scale) + margin,
            static_cast<int>(list.width * scale) - 2 * margin, static_cast<int>(list.height * scale) - 2 * margin};
  }
};

TEST_F(ProfileWheel, TheListMovesUnderThePointerByWholeNotches) {
  Start();
  Play("goto 8\nsettle\ntap menu\nsettle");  // a level without the lesson's moving hand under the veil
  const AchievementScrollView& list = *game.profileView->achievementScrollRect.Get();
  ASSERT_GT(list.MaxOffset(), 480) << "the list is longer than its view";
  const auto before = Frame();

  // Two notches towards the player: the cards move up by two notches' worth of canvas.
  Play("wheel profile.list -2\nsettle");
  EXPECT_FLOAT_EQ(list.Offset(), 2 * list.scrollSensitivity);
  const auto after = Frame();
  const int shift = static_cast<int>(2 * list.scrollSensitivity * platform->Width() / 1080.0f);
  const Engine::PixelRect inside = ListInside();
  const int width = platform->Width();
  int moved = 0, same = 0, differs = 0;
  for (int y = inside.y; y < inside.y + inside.height - shift; ++y) {
    for (int x = inside.x; x < inside.x + inside.width; ++x) {
      const std::size_t here = static_cast<std::size_t>(y) * width + x;
      const std::size_t below = static_cast<std::size_t>(y + shift) * width + x;
      moved += after[here] == before[below];
      same += after[here] == before[here];
      ++differs;
    }
  }
  EXPECT_GT(moved, differs * 99 / 100) << "what was lower in the list is now " << shift << " px higher";
  EXPECT_LT(same, differs * 9 / 10) << "the list's pixels changed";
  // Outside the list the profile stays as it was.
  for (int y = 0; y < inside.y - 40; ++y)
    for (int x = 0; x < width; ++x)
      ASSERT_EQ(after[static_cast<std::size_t>(y) * width + x], before[static_cast<std::size_t>(y) * width + x])
          << "at " << x << "," << y;

  // Away from the player goes back up, and no further than the top; a turn over the profile's
  // heading (no list under it) moves nothing.
  Play("wheel profile.list 100\nsettle");
  EXPECT_FLOAT_EQ(list.Offset(), 0);
  EXPECT_TRUE(Frame() == before);
  Play("wheel 540 330 -3\nsettle");
  EXPECT_FLOAT_EQ(list.Offset(), 0);
  Play("wheel profile.list -100\nsettle");
  EXPECT_FLOAT_EQ(list.Offset(), list.MaxOffset());
}

}  // namespace
}  // namespace Lumivar::TestGame
