#include <stdexcept>

#include "tests/engine/tween/tween_test_support.h"
#include "tests/support/log_capture.h"

using Engine::Ease;
using Engine::LoopType;
using Engine::Vec2;
using TweenTest::TweenFixture;

namespace {

struct TimingCase {
  float duration;
  float delay;
  std::uint64_t completeFrame;
};

class TweenTimingTest : public TweenFixture, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(TweenTimingTest, CompletesOnTheFrameThatCrossesItsEnd) {
  const auto& c = GetParam();
  // Zero means not completed yet; that works because the first frame that runs is number 1.
  std::uint64_t completedAt = 0;
  ValueTo(10, c.duration).SetDelay(c.delay).OnComplete([&] { completedAt = Frame(); });
  // Checks every frame before the expected one, so an early finish fails as well as a late one.
  // For the zero-length case the loop does not run at all.
  for (std::uint64_t frame = 1; frame < c.completeFrame; ++frame) {
    frames.Run();
    ASSERT_EQ(completedAt, 0u) << "frame " << frame;
    ASSERT_LT(value, 10.0f);
  }
  frames.Run();
  EXPECT_EQ(completedAt, c.completeFrame);
  EXPECT_FLOAT_EQ(value, 10);
  EXPECT_EQ(manager.ActiveCount(), 0u);
}

// The end frame is (duration + delay) * 60 rounded up: 0.26 s is 15.6 frames and ends on 16, and
// 0.25 + 0.1 s ends on 21. A zero duration completes on the first frame, not while the tween is
// being made.
INSTANTIATE_TEST_SUITE_P(Table, TweenTimingTest,
                         ::testing::Values(TimingCase{0.25f, 0, 15}, TimingCase{0.5f, 0, 30}, TimingCase{0.26f, 0, 16},
                                           TimingCase{0.25f, 0.1f, 21}, TimingCase{0, 0, 1}));

TEST_F(TweenFixture, EasedValuesAlongTheWay) {
  ValueTo(100, 1).SetEase(Ease::Linear);
  frames.Run(30);
  EXPECT_NEAR(value, 50, 1e-3f);
  value = 0;
  // Stops the linear tween halfway; otherwise two tweens would write the same float.
  manager.KillAll();
  ValueTo(100, 1);  // default easing: OutQuad
  frames.Run(30);
  // OutQuad at half time is 1 - 0.5 * 0.5 = 0.75.
  EXPECT_NEAR(value, 75, 1e-3f);
}

TEST_F(TweenFixture, MadeDuringAFrameStartsCountingFromTheNext) {
  struct Starter : Engine::Component {
    TweenFixture* fixture = nullptr;
    std::uint64_t completedAt = 0;
    void OnUpdate() override {
      // The tween is made during frame 5 and needs 15 frames, so it ends on 20. Counting the frame
      // it was made in would end it on 19.
      if (GetScene().Time().frameCount != 5) return;
      fixture->ValueTo(1, 0.25f).OnComplete([this] { completedAt = GetScene().Time().frameCount; });
    }
  };
  auto& starter = scene.CreateNode("Starter").AddComponent<Starter>();
  // Must be set before frame 5, when OnUpdate uses the pointer.
  starter.fixture = this;
  frames.Run(25);
  EXPECT_EQ(starter.completedAt, 20u);
}

TEST_F(TweenFixture, StartValueIsReadAfterTheDelayUnlessFromIsGiven) {
  ValueTo(100, 0.5f).SetDelay(0.5f).SetEase(Ease::Linear);
  frames.Run(10);
  value = 50;  // moved by someone else during the delay
  // The delay takes 30 frames, so frame 45 is 15 frames into the move: halfway from 50 to 100 is
  // 75. A start read at creation would give 50.
  frames.Run(20 + 15);
  EXPECT_NEAR(value, 75, 1e-3f);

  manager.KillAll();
  value = 0;
  ValueTo(100, 0.5f).From(20.0f).SetEase(Ease::Linear);
  EXPECT_FLOAT_EQ(value, 20);  // applied at once
  frames.Run(15);
  // Half of the way from 20 to 100: 20 + 80 * 0.5 = 60.
  EXPECT_NEAR(value, 60, 1e-3f);
  // The start value must have the tween's own type; a Vec2 for a float tween is refused.
  EXPECT_THROW(ValueTo(1, 1).From(Vec2{1, 1}), std::invalid_argument);
}

TEST_F(TweenFixture, RelativeAddsToTheStart) {
  value = 10;
  ValueTo(5, 0.25f).SetRelative();
  frames.Run(15);
  EXPECT_FLOAT_EQ(value, 15);
}

struct LoopCase {
  const char* name;
  LoopType type;
  float at0_6;  // value 0.6 s into two loops of 0.5 s, 0 → 100 linear
  float atEnd;
};

class TweenLoopTest : public TweenFixture, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(TweenLoopTest, TwoLoops) {
  const auto& c = GetParam();
  int steps = 0, completes = 0;
  ValueTo(100, 0.5f).SetEase(Ease::Linear).SetLoops(2, c.type).OnStepComplete([&] { ++steps; }).OnComplete([&] {
    ++completes;
  });
  // 36 frames are 0.6 s, a fifth of the way into the second loop. Restart stands at 20, Yoyo comes
  // back from 100 to 80, and Incremental goes on from 100 to 120.
  frames.Run(36);
  EXPECT_NEAR(value, c.at0_6, 1e-3f);
  EXPECT_EQ(steps, 1);
  frames.Run(24);
  EXPECT_NEAR(value, c.atEnd, 1e-3f);
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(completes, 1);
  // Extra frames after the end must not move the value or start another loop.
  frames.Run(10);
  EXPECT_NEAR(value, c.atEnd, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Table, TweenLoopTest,
                         ::testing::Values(LoopCase{"Restart", LoopType::Restart, 20, 100},
                                           LoopCase{"Yoyo", LoopType::Yoyo, 80, 0},
                                           LoopCase{"Incremental", LoopType::Incremental, 120, 200}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenFixture, EndlessLoopsRunUntilKilled) {
  auto handle = ValueTo(1, 0.2f).SetLoops(-1, LoopType::Yoyo);
  // 600 frames are 10 s, or 50 loops of 0.2 s.
  frames.Run(600);
  EXPECT_TRUE(handle.IsPlaying());
  handle.Complete();  // endless tweens have no end to jump to
  EXPECT_TRUE(handle.IsActive());
  bool killed = false;
  handle.OnKill([&] { killed = true; });
  handle.Kill();
  EXPECT_TRUE(killed);
  EXPECT_FALSE(handle.IsActive());
  float frozen = value;
  frames.Run(5);
  EXPECT_FLOAT_EQ(value, frozen);
}

TEST_F(TweenFixture, PausePlayRewindRestartComplete) {
  bool completed = false;
  // Without auto-kill the tween outlives its completion, so the handle can still answer IsComplete
  // at the end of the test.
  auto handle = ValueTo(100, 0.5f).SetEase(Ease::Linear).SetAutoKill(false).OnComplete([&] { completed = true; });
  frames.Run(15);
  handle.Pause();
  frames.Run(10);
  EXPECT_NEAR(value, 50, 1e-3f);
  handle.Play();
  frames.Run(6);
  // The ten paused frames do not count: 15 + 6 = 21 of 30 frames gives 70.
  EXPECT_NEAR(value, 70, 1e-3f);

  handle.Rewind();
  EXPECT_FLOAT_EQ(value, 0);
  frames.Run(5);
  EXPECT_FLOAT_EQ(value, 0);  // rewinding pauses
  // Restart also starts playback again after the rewind has paused it, so three frames give 3 / 30
  // of 100.
  handle.Restart();
  frames.Run(3);
  EXPECT_NEAR(value, 10, 1e-3f);

  // Jumps to the end value and fires OnComplete at once, with no frame in between.
  handle.Complete();
  EXPECT_FLOAT_EQ(value, 100);
  EXPECT_TRUE(completed);
  EXPECT_TRUE(handle.IsComplete());
}

TEST_F(TweenFixture, CallbacksInOrderAndAnExceptionIsLogged) {
  TestSupport::LogCapture log;
  ValueTo(1, 2.0f / 60).OnStart([&] { Note("start"); }).OnUpdate([&] { Note("update"); }).OnComplete([&] {
    Note("complete");
    throw std::runtime_error("finish screen missing");
  });
  // The third frame shows that nothing fires after completion. On frame 2 the update comes before
  // the complete, and the tween is removed even though its callback threw.
  frames.Run(3);
  EXPECT_EQ(events, (std::vector<std::string>{"start@1", "update@1", "update@2", "complete@2"}));
  EXPECT_TRUE(log.Contains("finish screen missing"));
  EXPECT_EQ(manager.ActiveCount(), 0u);
}

TEST_F(TweenFixture, TimeScaleAndUnscaled) {
  float unscaled = 0;
  frames.Time().timeScale = 0.5f;
  ValueTo(1, 0.25f).OnComplete([&] { Note("scaled"); });
  Engine::Tweens::To(
      scene, [&] { return unscaled; }, [&](float v) { unscaled = v; }, 1, 0.25f)
      .SetUnscaled()
      .OnComplete([&] { Note("unscaled"); });
  // At half speed the 0.25 s tween needs 30 frames; the unscaled one ignores timeScale and needs
  // 15.
  frames.Run(30);
  EXPECT_EQ(events, (std::vector<std::string>{"unscaled@15", "scaled@30"}));
}

TEST_F(TweenFixture, NodeTweensMoveTheRectTransform) {
  Engine::Node& panel = scene.CreateNode("Panel");
  panel.Rect().SetFixed({0.5f, 0.5f}, {100, 100});
  Engine::Tweens::AnchorPosX(panel, 100, 0.25f).SetEase(Ease::Linear);
  Engine::Tweens::AnchorPosY(panel, -40, 0.25f).SetEase(Ease::Linear);
  Engine::Tweens::Scale(panel, 0.75f, 0.25f).SetEase(Ease::InQuint);
  Engine::Tweens::Rotate(panel, 90, 0.25f);
  frames.Run(15);
  // The X and Y tweens run side by side on one vector, so each must write its own axis and leave
  // the other alone.
  EXPECT_EQ(panel.Rect().anchoredPosition, (Vec2{100, -40}));
  EXPECT_EQ(panel.Rect().localScale, (Vec2{0.75f, 0.75f}));
  EXPECT_FLOAT_EQ(panel.Rect().rotation, 90);

  Engine::Tweens::Move(panel, {100, 200}, 0.25f);
  // The delay equals the length of the Move above, so this one starts from y = 200 once that has
  // ended and finishes 30 frames later.
  Engine::Tweens::MoveY(panel, 960, 0.5f).SetDelay(0.25f);
  frames.Run(15);
  EXPECT_NEAR(panel.Rect().Position().x, 100, 1e-3f);
  EXPECT_NEAR(panel.Rect().Position().y, 200, 1e-3f);
  frames.Run(30);
  EXPECT_NEAR(panel.Rect().Position().y, 960, 1e-3f);
}

TEST_F(TweenFixture, KillByTargetLeavesOthers) {
  Engine::Node& a = scene.CreateNode("A");
  Engine::Node& b = scene.CreateNode("B");
  Engine::Tweens::AnchorPosX(a, 100, 1);
  Engine::Tweens::Scale(a, 2.0f, 1);
  Engine::Tweens::AnchorPosX(b, 100, 1);
  frames.Run(10);
  EXPECT_TRUE(manager.IsTweening(&a));
  EXPECT_EQ(manager.Pause(&b), 1u);
  // The count is of tweens, not nodes: a has a position and a scale tween. Killing without
  // completion leaves the values where they are.
  EXPECT_EQ(manager.Kill(&a), 2u);
  float ax = a.Rect().anchoredPosition.x, bx = b.Rect().anchoredPosition.x;
  frames.Run(10);
  EXPECT_FLOAT_EQ(a.Rect().anchoredPosition.x, ax);
  EXPECT_FLOAT_EQ(b.Rect().anchoredPosition.x, bx);
  EXPECT_FALSE(manager.IsTweening(&a));
  EXPECT_EQ(manager.Play(&b), 1u);
  EXPECT_EQ(manager.Kill(&b, true), 1u);  // with completion: the end value
  EXPECT_FLOAT_EQ(b.Rect().anchoredPosition.x, 100);
  EXPECT_EQ(manager.ActiveCount(), 0u);
}

TEST_F(TweenFixture, TweenDiesWithItsNode) {
  Engine::Node& flask = scene.CreateNode("Flask");
  bool completed = false;
  auto handle = Engine::Tweens::Move(flask, {500, 500}, 1).OnComplete([&] { completed = true; });
  frames.Run(5);
  flask.Destroy();
  // Twice the tween's length, so a completion would have shown by now.
  frames.Run(120);
  EXPECT_FALSE(handle.IsActive());
  EXPECT_FALSE(completed);
  EXPECT_EQ(manager.ActiveCount(), 0u);
}

// Widgets are duck-typed: anything with the right members is animated.
struct FakeColor {
  float r = 1, g = 1, b = 1, a = 1;
};
// Color and Fade reach this widget through its color member, while the group below is faded
// through alpha directly.
struct FakeImage : Engine::Component {
  FakeColor color;
};
struct FakeGroup : Engine::Component {
  float alpha = 1;
};
// The slider is animated through its getter and setter rather than through a field.
struct FakeSlider : Engine::Component {
  float Value() const { return v; }
  void SetValue(float x) { v = x; }
  float v = 0;
};

TEST_F(TweenFixture, WidgetTweensColourFadeAndSlider) {
  Engine::Node& node = scene.CreateNode("Widget");
  auto& image = node.AddComponent<FakeImage>();
  auto& group = node.AddComponent<FakeGroup>();
  auto& slider = node.AddComponent<FakeSlider>();
  Engine::Tweens::Color(image, FakeColor{0, 0.5f, 1, 1}, 0.25f);
  Engine::Tweens::Fade(group, 0, 0.25f);
  Engine::Tweens::Value(slider, 7, 0.25f);
  frames.Run(15);
  EXPECT_FLOAT_EQ(image.color.r, 0);
  EXPECT_FLOAT_EQ(image.color.g, 0.5f);
  EXPECT_FLOAT_EQ(group.alpha, 0);
  EXPECT_FLOAT_EQ(slider.v, 7);

  Engine::Tweens::Fade(image, 0.25f, 0.25f);  // a graphic fades through its colour's alpha
  // The target is the component, not the node it sits on, yet destroying the node must still end
  // the tween.
  EXPECT_TRUE(manager.IsTweening(&image));
  node.Destroy();
  frames.Run(20);
  EXPECT_EQ(manager.ActiveCount(), 0u);
}

}  // namespace
