/*
 * Checks the UI components on nodes of a real scene, without drawing anything. The group and line
 * tests build small node trees and read back what the components derive from them. The slider
 * tests share a fixture whose node is 400 units wide, so pointer positions and values convert by
 * simple fractions. The particle tests drive time by hand through Simulate, so lifetimes and rates
 * are exact rather than tied to a real clock.
 */
#include <gtest/gtest.h>

#include "engine/scene/scene.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/line_renderer.h"
#include "engine/ui/particle_emitter.h"
#include "engine/ui/slider.h"

namespace {

using namespace Engine;

// Alphas multiply down the tree, 0.5 * 0.5 = 0.25, while one false flag on any level makes the
// combined flag false. A group that ignores its parents starts afresh: the last case expects 0.6,
// not 0.1 * 0.6 = 0.06, and stays interactable under an outer group that is not.
TEST(CanvasGroup, NestedGroupsMultiplyAndCombine) {
  struct Case {
    const char* name;
    float outerAlpha, innerAlpha;
    bool outerInteractable, innerBlocks, innerIgnoresParents;
    CanvasGroup::State expected;
  } cases[] = {
      {"both open", 0.5f, 0.5f, true, true, false, {0.25f, true, true}},
      {"outer not interactable", 1, 0.8f, false, true, false, {0.8f, false, true}},
      {"inner does not block", 1, 1, true, false, false, {1, true, false}},
      {"inner ignores the outer", 0.1f, 0.6f, false, true, true, {0.6f, true, true}},
  };
  for (const auto& c : cases) {
    Scene scene;
    Node& outer = scene.CreateNode("Outer");
    auto& og = outer.AddComponent<CanvasGroup>();
    og.alpha = c.outerAlpha;
    og.interactable = c.outerInteractable;
    Node& inner = scene.CreateNode("Inner", &outer);
    auto& ig = inner.AddComponent<CanvasGroup>();
    ig.alpha = c.innerAlpha;
    ig.blocksRaycasts = c.innerBlocks;
    ig.ignoreParentGroups = c.innerIgnoresParents;
    Node& leaf = scene.CreateNode("Leaf", &inner);
    // The leaf has no group of its own, so its state comes from its ancestors alone.
    auto state = CanvasGroup::Effective(leaf);
    EXPECT_NEAR(state.alpha, c.expected.alpha, 1e-5) << c.name;
    EXPECT_EQ(state.interactable, c.expected.interactable) << c.name;
    EXPECT_EQ(state.blocksRaycasts, c.expected.blocksRaycasts) << c.name;
  }
}

class SliderTest : public ::testing::Test {
 protected:
  // The node references are filled from the scene, so the scene member has to stay declared before
  // them.
  SliderTest() : node(scene.CreateNode("Slider")), fill(scene.CreateNode("Fill", &node)) {
    // Centred on x 200 with a width of 400, the slider covers x 0 to 400.
    node.Rect().SetFixed({0, 0}, {400, 40}, {200, 20});
    fill.Rect().SetStretch();
    slider = &node.AddComponent<Slider>();
    slider->fillRect = fill.GetHandle();
    slider->minValue = 0;
    slider->maxValue = 10;
    changes = slider->onValueChanged.Attach([this](float v) { seen.push_back(v); });
  }
  Scene scene;
  Node& node;
  Node& fill;
  Slider* slider = nullptr;
  std::vector<float> seen;
  // Declared last and so destroyed first: the listener, which captures this, is gone before the
  // vector it writes to.
  Common::Subscription changes;
};

TEST_F(SliderTest, ClampsRoundsAndFillsToTheValue) {
  // 2.5 on the range 0 to 10 is a quarter, so the fill takes 100 of the 400 units.
  slider->SetValue(2.5f);
  EXPECT_FLOAT_EQ(fill.Rect().anchorMax.x, 0.25f);
  EXPECT_NEAR(fill.Rect().WorldRect().width, 100, 1e-3);
  // The event carries the clamped value, 10, not the 99 that was asked for.
  slider->SetValue(99);
  EXPECT_FLOAT_EQ(slider->Value(), 10);
  slider->SetValue(10);  // unchanged: no event
  slider->wholeNumbers = true;
  slider->SetValue(3.6f);
  EXPECT_EQ(seen, (std::vector<float>{2.5f, 10, 4}));
  // The fill still moves, to 1 / 10, but the listener hears nothing and the count stays at three.
  slider->SetValueWithoutNotify(1);
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_FLOAT_EQ(fill.Rect().anchorMax.x, 0.1f);
}

TEST_F(SliderTest, FollowsThePointerOnlyWhenInteractable) {
  // x 300 of 400 is three quarters of the range, hence 7.5.
  PointerEventData press{{300, 20}, {300, 20}, 0};
  slider->OnPointerDown(press);
  EXPECT_NEAR(slider->Value(), 7.5f, 1e-4);
  slider->interactable = false;
  // Followed, this drag to x 100 would give 2.5; the value staying at 7.5 shows that it was
  // ignored.
  slider->OnDrag({{100, 20}, {300, 20}, 0});
  EXPECT_NEAR(slider->Value(), 7.5f, 1e-4);
  slider->direction = Slider::Direction::RightToLeft;
  slider->interactable = true;
  // Measured from the right edge, x 100 is 300 of 400 units away, so the value is 7.5 again. The
  // fill now hangs on the right edge and reaches from 0.25 to 1.
  slider->OnDrag({{100, 20}, {300, 20}, 0});
  EXPECT_NEAR(slider->Value(), 7.5f, 1e-4);  // a quarter from the right
  EXPECT_FLOAT_EQ(fill.Rect().anchorMin.x, 0.25f);
  EXPECT_FLOAT_EQ(fill.Rect().anchorMax.x, 1);
}

TEST(ParticleEmitter, BurstsFallAndExpire) {
  Scene scene;
  Node& node = scene.CreateNode("Sparks");
  auto& sparks = node.AddComponent<ParticleEmitter>();
  sparks.Seed(42);
  sparks.lifetime = 1;
  // Without variance the whole burst dies together: all 30 live at 0.5 s and none at 1.1 s.
  sparks.lifetimeVariance = 0;
  sparks.Burst(30);
  EXPECT_EQ(sparks.AliveCount(), 30u);
  sparks.Simulate(0.5f);
  EXPECT_EQ(sparks.AliveCount(), 30u);
  sparks.Simulate(0.6f);
  EXPECT_EQ(sparks.AliveCount(), 0u);
  // The cap holds.
  sparks.maxParticles = 10;
  sparks.Burst(50);
  EXPECT_EQ(sparks.AliveCount(), 10u);
}

TEST(ParticleEmitter, EmitsContinuouslyAtItsRateWhilePlaying) {
  Scene scene;
  Node& node = scene.CreateNode("Fountain");
  auto& sparks = node.AddComponent<ParticleEmitter>();
  // Ten seconds outlast the three simulated here, so no particle expires and the count shows
  // emission alone.
  sparks.lifetime = 10;
  sparks.emissionRate = 20;
  sparks.Simulate(1);
  EXPECT_EQ(sparks.AliveCount(), 0u);  // not playing
  sparks.Play();
  // Sixty steps of 1/60 s at 20 per second give 20 particles; the tolerance of one absorbs
  // rounding in the summed steps.
  for (int i = 0; i < 60; ++i) sparks.Simulate(1.0f / 60);
  EXPECT_NEAR(static_cast<double>(sparks.AliveCount()), 20, 1);
  sparks.Stop();
  // Stopping ends the emission but leaves the living particles alone.
  sparks.Simulate(1);
  EXPECT_NEAR(static_cast<double>(sparks.AliveCount()), 20, 1);
}

TEST(ParticleEmitter, SameSeedSameSparks) {
  auto run = [](std::uint64_t seed) {
    Scene scene;
    Node& node = scene.CreateNode("Sparks");
    auto& sparks = node.AddComponent<ParticleEmitter>();
    sparks.Seed(seed);
    sparks.gravity = 0;
    sparks.speedMin = sparks.speedMax = 100;
    sparks.Burst(1);
    sparks.Simulate(1);
    return sparks.AliveCount();
  };
  EXPECT_EQ(run(5), run(5));
}

TEST(LineRenderer, FollowsLivePointsAndSkipsDeadOnes) {
  Scene scene;
  Node& from = scene.CreateNode("Mouth");
  from.Rect().SetFixed({0, 0}, {10, 10}, {100, 900});
  Node& to = scene.CreateNode("Water");
  to.Rect().SetFixed({0, 0}, {10, 10}, {300, 500});
  Node& line = scene.CreateNode("Stream");
  auto& stream = line.AddComponent<LineRenderer>();
  // The renderer gets handles, not positions, so moving a node afterwards moves its end of the
  // line without another SetPoints.
  stream.SetPoints({from.GetHandle(), to.GetHandle()});
  EXPECT_EQ(stream.Positions(), (std::vector<Vec2>{{100, 900}, {300, 500}}));
  to.Rect().anchoredPosition = {320, 480};
  EXPECT_EQ(stream.Positions().back(), (Vec2{320, 480}));
  // Once the node is destroyed and a frame has run, its point is left out rather than reported at
  // some stale place: two points become one.
  to.Destroy();
  scene.RunFrame({});
  EXPECT_EQ(stream.Positions().size(), 1u);
}

}  // namespace
