/*
 * Tests how a UIBase view fades its canvas group's alpha and when a button under it accepts taps.
 * Injected pointer events travel from the headless platform through the frame loop to the input
 * system, so a click needs a frame to run after the injection. The same loop advances the fades,
 * which lets the tests measure progress in frames. The last test builds its own scene and checks
 * only which canvas group a view uses.
 */
#include "flow/ui_base.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/app/frame_loop.h"
#include "engine/core/clock.h"
#include "engine/input/input_system.h"
#include "engine/render/headless_platform.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"

namespace {

using namespace Lumivar;

constexpr int WINDOW_WIDTH = 540;
constexpr int WINDOW_HEIGHT = 960;

// A full-screen view holding one full-screen button, driven by the real frame loop with the
// headless platform's events going through the input system, as the game wires them.
class UIBaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Node& node = scene.CreateNode("View");
    node.Rect().SetStretch();
    view = &node.AddComponent<UIBase>();
    Engine::Node& buttonNode = scene.CreateNode("Button", &node);
    buttonNode.Rect().SetStretch();
    buttonNode.AddComponent<Engine::Image>();
    auto& button = buttonNode.AddComponent<Engine::Button>();
    clickSubscription = button.onClick.Attach([this] { ++clicks; });
    eventSubscription = loop.OnPlatformEvent.Attach([this](const Engine::PlatformEvent& event) {
      scene.System<Engine::InputSystem>().HandleEvent(event, WINDOW_WIDTH, WINDOW_HEIGHT);
    });
    loop.RunFrames(1);
  }

  void Tap() {
    platform->InjectTap(WINDOW_WIDTH / 2.0f, WINDOW_HEIGHT / 2.0f);
    loop.RunFrames(1);
  }
  float Alpha() { return view->CanvasGroup()->alpha; }

  Engine::Scene scene;
  std::unique_ptr<Engine::HeadlessPlatform> platform = Engine::CreateHeadlessPlatform(WINDOW_WIDTH, WINDOW_HEIGHT);
  Engine::ManualMonotonicClock clock;
  // Built from the three members above it, so it must stay declared after them: members are
  // initialised in declaration order and destroyed in reverse.
  Engine::FrameLoop loop{scene, *platform, clock};
  UIBase* view = nullptr;
  int clicks = 0;
  Common::Subscription clickSubscription, eventSubscription;
};

TEST_F(UIBaseTest, HidingViewStopsTakingTapsAtOnceWhileStillVisible) {
  Tap();
  ASSERT_EQ(clicks, 1) << "a shown view takes taps";

  view->Hide();
  // Only one frame runs here, so the click is refused because Hide() was called, not because the
  // view has disappeared.
  Tap();
  EXPECT_EQ(clicks, 1) << "no tap once Hide() has been called";
  EXPECT_GT(Alpha(), 0.5f) << "the view is still mostly visible a frame into its fade";
  EXPECT_TRUE(view->IsFading());

  loop.RunFor(0.5);
  EXPECT_FLOAT_EQ(Alpha(), 0.0f);
  view->Show();
  Tap();
  EXPECT_EQ(clicks, 2) << "a showing view takes taps before it is fully visible";
  EXPECT_LT(Alpha(), 0.5f);
}

TEST_F(UIBaseTest, TapPressedBeforeHideIsNotCompletedAfterIt) {
  Engine::PlatformEvent down;
  down.type = Engine::PlatformEvent::Type::PointerDown;
  down.x = WINDOW_WIDTH / 2.0f;
  down.y = WINDOW_HEIGHT / 2.0f;
  Engine::PlatformEvent up = down;
  up.type = Engine::PlatformEvent::Type::PointerUp;
  platform->Inject(down);
  loop.RunFrames(1);
  // Hide() falls between the press, already handled in its own frame, and the release at the same
  // point; the click count must stay at zero.
  view->Hide();
  platform->Inject(up);
  loop.RunFrames(1);
  EXPECT_EQ(clicks, 0);
}

TEST_F(UIBaseTest, FadeIsLinearOverAnimationTimeAndLandsOnTheTarget) {
  // 60 frames per second: the call frame advances the fade by one step, then one step a
  // frame; a quarter second is 15 steps.
  struct Case {
    const char* name;
    float startAlpha;
    bool show;
    float animationTime;
    // Frames run after the Animate() call until alpha reaches the target: one less than the number
    // of steps, since the call itself makes the first.
    int framesToTarget;
  } cases[] = {
      {"hide from shown", 1.0f, false, 0.25f, 14},
      {"show from hidden", 0.0f, true, 0.25f, 14},
      {"show from half way", 0.5f, true, 0.25f, 14},
      {"slower fade", 1.0f, false, 0.5f, 29},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Alpha is overwritten after this call, so the 0.5 case begins as a hidden view that is
    // already half visible.
    view->SetShownImmediately(c.startAlpha > 0.5f);
    view->CanvasGroup()->alpha = c.startAlpha;
    view->animationTime = c.animationTime;
    const float target = c.show ? 1.0f : 0.0f;
    // Signed change per frame: hiding over 0.25 s gives -1 / 15, about -0.067, and showing from
    // 0.5 gives 0.5 / 15, about 0.033, because the full time is used for whatever distance is
    // left.
    const float step = (target - c.startAlpha) / (c.animationTime * 60.0f);

    view->Animate(c.show);
    EXPECT_NEAR(Alpha(), c.startAlpha + step, 1e-4);
    for (int frame = 1; frame < c.framesToTarget; ++frame) {
      loop.RunFrames(1);
      EXPECT_NEAR(Alpha(), c.startAlpha + step * static_cast<float>(frame + 1), 1e-4) << "frame " << frame;
    }
    loop.RunFrames(1);
    EXPECT_EQ(Alpha(), target) << "the last step lands exactly on the target";
    EXPECT_TRUE(view->IsFading()) << "the fade ends on the next frame";
    loop.RunFrames(1);
    EXPECT_FALSE(view->IsFading());
    EXPECT_EQ(view->IsShown(), c.show);
  }
}

TEST_F(UIBaseTest, NewFadeReplacesOneStillRunning) {
  view->Hide();
  loop.RunFrames(5);
  const float partway = Alpha();
  view->Show();
  loop.RunFrames(1);
  EXPECT_GT(Alpha(), partway) << "the hide no longer pulls the view down";
  loop.RunFor(0.5);
  EXPECT_EQ(Alpha(), 1.0f);
}

TEST_F(UIBaseTest, InactiveViewOrZeroTimeJumpsToTarget) {
  view->animationTime = 0;
  view->Hide();
  // No frame has run since Hide(), so the jump must happen inside the call.
  EXPECT_EQ(Alpha(), 0.0f);
  EXPECT_FALSE(view->IsFading());

  view->animationTime = 0.25f;
  // The time is non-zero again, so being inactive is the only reason left for the jump.
  view->GetNode()->SetActive(false);
  view->Show();
  EXPECT_EQ(Alpha(), 1.0f);
  EXPECT_TRUE(view->CanvasGroup()->interactable);
}

TEST(UIBaseGroup, UsesTheGroupSetInTheSceneElseItsOwn) {
  Engine::Scene scene;
  Engine::Node& shared = scene.CreateNode("Shared");
  auto& group = shared.AddComponent<Engine::CanvasGroup>();
  auto& withGroup = scene.CreateNode("A").AddComponent<UIBase>();
  withGroup.SetCanvasGroup(&group);
  EXPECT_EQ(withGroup.CanvasGroup(), &group);

  Engine::Node& own = scene.CreateNode("B");
  auto& withoutGroup = own.AddComponent<UIBase>();
  // The test adds no group to node B, so this one has to come from the view; it is fetched here
  // before the node is searched for it below.
  ASSERT_NE(withoutGroup.CanvasGroup(), nullptr);
  EXPECT_EQ(withoutGroup.CanvasGroup(), own.GetComponent<Engine::CanvasGroup>());
}

}  // namespace
