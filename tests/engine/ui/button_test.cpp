// Buttons driven through the real input path: platform events → input system → button.
#include "engine/ui/button.h"

#include <gtest/gtest.h>

#include "engine/input/input_system.h"
#include "engine/render/headless_platform.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"

namespace {

using namespace Engine;

constexpr float FRAME = 1.0f / 60;

class ButtonTest : public ::testing::Test {
 protected:
  // The initializer list needs the scene first, which its place in the member list ensures. The
  // canvas is 1080 x 1920 units on a 540 x 960 window, so the button covers window pixels 220 to
  // 320 across and 455 to 505 down.
  ButtonTest() : platform(540, 960), node(scene.CreateNode("Play")) {
    node.Rect().SetFixed({0, 0}, {200, 100}, {540, 960});  // centred on the canvas
    image = &node.AddComponent<Image>();
    button = &node.AddComponent<Button>();
    button->colors.normalColor = Color::Rgba(0xFFFFFFFF);
    button->colors.pressedColor = Color::Rgba(0x808080FF);
    button->colors.disabledColor = Color::Rgba(0xFFFFFF40);
    button->colors.fadeDuration = 0.1f;
    clicks = button->onClick.Attach([this] { ++clickCount; });
  }

  // Hands the queued platform events to the input system before the scene runs, so that a press
  // takes effect in the same frame. Scaled and unscaled time advance alike.
  void Frame(float dt = FRAME) {
    std::vector<PlatformEvent> events;
    platform.PollEvents(events);
    auto& input = scene.System<InputSystem>();
    for (const auto& e : events) input.HandleEvent(e, platform.Width(), platform.Height());
    time.frameCount++;
    time.deltaTime = time.unscaledDeltaTime = dt;
    time.time += dt;
    time.unscaledTime += dt;
    scene.RunFrame(time);
  }
  // Only queues the event; nothing reaches the button until the next Frame. Coordinates are window
  // pixels, and the defaults are the middle of the button.
  void Press(float x = 270, float y = 480) {
    PlatformEvent e;
    e.type = PlatformEvent::Type::PointerDown;
    e.x = x;
    e.y = y;
    platform.Inject(e);
  }
  void Release(float x = 270, float y = 480) {
    PlatformEvent e;
    e.type = PlatformEvent::Type::PointerUp;
    e.x = x;
    e.y = y;
    platform.Inject(e);
  }

  Scene scene;
  HeadlessPlatform platform;
  Node& node;
  Image* image = nullptr;
  Button* button = nullptr;
  int clickCount = 0;
  Common::Subscription clicks;
  FrameTime time;
};

TEST_F(ButtonTest, TapClicksOnceAndTintsWhilePressed) {
  Frame();
  EXPECT_EQ(image->Tint(), Color::Rgba(0xFFFFFFFF));
  Press();
  Frame(0.05f);  // half the fade
  EXPECT_EQ(button->CurrentState(), Button::SelectionState::Pressed);
  // 0x80 / 255 is 0.502, and half of the 0.1 s fade stands midway between 1 and that: about 0.751.
  EXPECT_NEAR(image->Tint().r, (1 + 0.502f) / 2, 0.02f);
  Frame(0.06f);
  EXPECT_NEAR(image->Tint().r, 0.502f, 0.01f);
  // Holding the button is not a click; the release makes it one.
  EXPECT_EQ(clickCount, 0);
  Release();
  Frame();
  EXPECT_EQ(clickCount, 1);
  EXPECT_EQ(button->CurrentState(), Button::SelectionState::Normal);
  // Longer than the fade, so the tint ends exactly on the normal colour.
  Frame(0.2f);
  EXPECT_EQ(image->Tint(), Color::Rgba(0xFFFFFFFF));
}

TEST_F(ButtonTest, ReleaseOutsideTheButtonDoesNotClick) {
  Frame();
  Press();
  // Both events go in before a single Frame, which delivers them in order: press on the button,
  // release far outside it.
  Release(10, 10);
  Frame();
  EXPECT_EQ(clickCount, 0);
  EXPECT_EQ(button->CurrentState(), Button::SelectionState::Normal);
}

TEST_F(ButtonTest, DisabledButtonsAndGroupsTakeTheDisabledTintAndIgnoreTaps) {
  struct Case {
    const char* name;
    bool buttonInteractable;
    bool groupInteractable;
  } cases[] = {{"button off", false, true}, {"group off", true, false}};
  for (const auto& c : cases) {
    // Each case gets its own scene, so the fixture's button cannot take the taps.
    Scene local;
    Node& panel = local.CreateNode("Panel");
    panel.Rect().SetStretch();
    auto& group = panel.AddComponent<CanvasGroup>();
    Node& b = local.CreateNode("Button", &panel);
    b.Rect().SetFixed({0.5f, 0.5f}, {200, 100});
    auto& img = b.AddComponent<Image>();
    auto& btn = b.AddComponent<Button>();
    btn.colors.disabledColor = Color::Rgba(0xFFFFFF40);
    // No fade, so the tint is final after one frame even though that frame carries no elapsed
    // time.
    btn.colors.fadeDuration = 0;
    int clicked = 0;
    auto sub = btn.onClick.Attach([&] { ++clicked; });
    btn.SetInteractable(c.buttonInteractable);
    group.interactable = c.groupInteractable;
    // The group's flag is a plain field set on the parent, so a frame is run before the button's
    // state is checked.
    local.RunFrame({});
    EXPECT_EQ(btn.CurrentState(), Button::SelectionState::Disabled) << c.name;
    EXPECT_NEAR(img.Tint().a, 0x40 / 255.0f, 0.01f) << c.name;
    auto& input = local.System<InputSystem>();
    // These calls skip the platform and take canvas units, so the centre is 540, 960 rather than
    // the 270, 480 used by Press.
    input.PointerDown({540, 960});
    input.PointerUp({540, 960});
    EXPECT_EQ(clicked, 0) << c.name;
    // Back on: normal tint, taps work.
    btn.SetInteractable(true);
    group.interactable = true;
    local.RunFrame({});
    EXPECT_EQ(btn.CurrentState(), Button::SelectionState::Normal) << c.name;
    input.PointerDown({540, 960});
    input.PointerUp({540, 960});
    EXPECT_EQ(clicked, 1) << c.name;
  }
}

TEST_F(ButtonTest, ColorMultiplierScalesTheStateColour) {
  button->colors.colorMultiplier = 0.5f;
  button->colors.fadeDuration = 0;
  button->SetInteractable(false);
  // Writing to colors does not repaint by itself. Switching off and on makes the button apply its
  // normal tint again, at once because the fade is 0: white times 0.5.
  button->SetInteractable(true);
  EXPECT_NEAR(image->Tint().r, 0.5f, 1e-3);
}

TEST_F(ButtonTest, ATapOnACoveringImageDoesNotReachTheButton) {
  // Created after the button and thus above it among the root nodes, so it is the first to meet
  // the tap.
  Node& cover = scene.CreateNode("Cover");
  cover.Rect().SetStretch();
  auto& coverImage = cover.AddComponent<Image>();
  Frame();
  Press();
  Release();
  Frame();
  EXPECT_EQ(clickCount, 0);
  // A cover that does not take taps lets them through.
  coverImage.raycastTarget = false;
  Press();
  Release();
  Frame();
  EXPECT_EQ(clickCount, 1);
}

}  // namespace
