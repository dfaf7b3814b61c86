// Result animations: their timing and the state of their parts at chosen moments.
#include <gtest/gtest.h>

#include "engine/tween/tween_manager.h"
#include "presentation/result_prefabs.h"
#include "tests/presentation/scene_fixture.h"

namespace {

using namespace Lumivar;
using Engine::Node;

class ResultAnims : public PresentationTest::SceneFixture {
 protected:
  // Reads x alone, so a part scaled unevenly would not be noticed.
  float ScaleOf(Node& node) { return node.Rect().localScale.x; }
  // Adds up the live particles of all emitters found under the node, so a result of 0 means that
  // none of them has any left.
  std::size_t Sparks(const Engine::Handle<Node>& particle) {
    std::size_t alive = 0;
    for (auto* e : particle->GetComponentsInChildren<Engine::ParticleEmitter>(true)) alive += e->AliveCount();
    return alive;
  }
};

TEST_F(ResultAnims, ShowAndHideRaiseTheirEventsAfterTheFadeAndSwitchTheParticles) {
  auto& anim = Prefabs::CreateFinishDefaultAnim(scene.Root());
  Frame();
  int shown = 0, hidden = 0;
  auto s1 = anim.OnShow.Attach([&] { ++shown; });
  auto s2 = anim.OnHide.Attach([&] { ++hidden; });
  const double start = Now();
  anim.Show();
  EXPECT_TRUE(anim.particle->ActiveSelf());
  // The fade lasts 0.25 s, which is 15 frames. Checking one step before and one step after
  // brackets the event without fixing the exact frame on which it arrives.
  RunUntil(start + 0.25 - STEP);
  EXPECT_EQ(shown, 0);
  RunUntil(start + 0.25 + STEP);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(anim.CanvasGroup()->alpha, 1);

  anim.Play();
  Frames(5);
  ASSERT_GT(Sparks(anim.particle), 0u);
  const double hide = Now();
  anim.Hide();
  EXPECT_FALSE(anim.particle->ActiveSelf());
  // No frame has run since Hide, so the sparks must be cleared by the call itself and not die out
  // over time.
  EXPECT_EQ(Sparks(anim.particle), 0u) << "no sparks left hanging for the next show";
  RunUntil(hide + 0.25 + STEP);
  EXPECT_EQ(hidden, 1);
  // Still 1 from the first Show: neither Play nor Hide may raise the show event again.
  EXPECT_EQ(shown, 1);
}

TEST_F(ResultAnims, FinishDefaultPopsTheTitleOverItsScaleTime) {
  auto& anim = Prefabs::CreateFinishDefaultAnim(scene.Root());
  Node& title = *anim.textTransform.Get();
  // Read before any frame has run, so the zero scale must come from building the animation, not
  // from its first update.
  EXPECT_EQ(ScaleOf(title), 0) << "built reset";
  Frame();
  anim.Show();
  const double start = Now();
  anim.Play();
  RunUntil(start + 0.3);
  EXPECT_GT(ScaleOf(title), 0.5f);
  float peak = 0;
  // The overshoot lies somewhere between two checkpoints, so the scale is sampled after each frame
  // and the highest value kept.
  while (Now() < start + 1 - STEP) {
    Frame();
    peak = std::max(peak, ScaleOf(title));
  }
  EXPECT_GT(peak, 1.02f) << "overshoots a little before settling";
  RunUntil(start + 1 + STEP);
  EXPECT_FLOAT_EQ(ScaleOf(title), 1);
  EXPECT_GT(Sparks(anim.particle), 0u);
  anim.Reset();
  // Reset takes effect at once, without waiting for a frame.
  EXPECT_EQ(ScaleOf(title), 0);
}

// Two deadlines count from Play: the view is hidden at 2 s, and its node leaves the parent at 4 s.
// Show is never called, so Play has to make the view visible itself.
TEST_F(ResultAnims, FlaskSolvedHidesAfterTwoSecondsAndIsGoneAfterFour) {
  Node& mouth = scene.CreateNode("Mouth");
  mouth.Rect().SetFixed({0.5f, 0.5f}, {10, 10}, {120, 300});
  auto& anim = Prefabs::CreateFlaskSolvedAnim(mouth);
  Node& node = *anim.GetNode();
  EXPECT_EQ(node.Rect().anchoredPosition, (Engine::Vec2{0, 0}));
  EXPECT_EQ(node.Rect().Position(), mouth.Rect().Position()) << "at its parent's origin";
  anim.SetLightColor(Engine::Color::Rgba(0x2E9A7DFF));
  EXPECT_EQ(anim.lightImage->color.g, Engine::Color::Rgba(0x2E9A7DFF).g);
  Frame();
  const double start = Now();
  anim.Play();
  EXPECT_TRUE(anim.IsShown());
  Frames(3);
  EXPECT_GT(Sparks(anim.particle), 0u);
  RunUntil(start + 2 - STEP);
  EXPECT_TRUE(anim.IsShown());
  RunUntil(start + 2 + STEP);
  EXPECT_FALSE(anim.IsShown());
  RunUntil(start + 4 - STEP);
  EXPECT_EQ(mouth.ChildCount(), 1u);
  // Allows one step more than the other checks before the node must be gone. From here on anim and
  // node refer to destroyed objects, so only mouth and the scene may be used.
  RunUntil(start + 4 + 2 * STEP);
  EXPECT_EQ(mouth.ChildCount(), 0u) << "destroyed itself";
  Frames(3);
}

class AchievementAnim : public ResultAnims {
 protected:
  // The rest positions are read before the first frame, while nothing has moved yet. ExpectAtRest
  // compares against them later, so the tests don't depend on the layout's actual numbers.
  AchievementAnim() : anim(Prefabs::CreateFinishAchievementAnim(scene.Root())) {
    textRest = anim.textTransform->Rect().anchoredPosition.y;
    flareRest = anim.lightFlareTransform->Rect().anchoredPosition.x;
    Frame();  // first frame: rest positions and the pulse prepared
  }
  float TextY() { return anim.textTransform->Rect().anchoredPosition.y; }
  float FlareX() { return anim.lightFlareTransform->Rect().anchoredPosition.x; }
  float Emblem() { return ScaleOf(*anim.achieveTransform.Get()); }
  float Light() { return ScaleOf(*anim.lightTransform.Get()); }

  // Covers transparency, emblem scale and the two moving parts. The light's scale and rotation are
  // left to the callers, because a paused pulse need not stand at its starting value.
  void ExpectAtRest() {
    EXPECT_EQ(anim.headerText->color.a, 0);
    EXPECT_EQ(anim.descriptionText->color.a, 0);
    EXPECT_EQ(anim.lightImage->color.a, 0);
    EXPECT_EQ(Emblem(), 0);
    EXPECT_EQ(FlareX(), flareRest);
    EXPECT_EQ(TextY(), textRest);
  }

  FinishAchievementAnim& anim;
  float textRest = 0, flareRest = 0;
};

TEST_F(AchievementAnim, PartsFollowTheirTimeline) {
  ExpectAtRest();
  EXPECT_FLOAT_EQ(Light(), 0.7f);
  anim.Show();
  const double start = Now();
  anim.Play(Engine::SpriteLibrary::Shared().Get("icon_star"), "Sorting Master", "Complete 100 levels");
  EXPECT_EQ(anim.headerText->text, "Sorting Master");
  EXPECT_EQ(anim.iconImage->sprite->Name(), "icon_star");

  RunUntil(start + 0.5);  // the text at the top of its jump; the emblem starts
  EXPECT_NEAR(TextY(), textRest + 200, 2);
  EXPECT_LT(Emblem(), 0.1f);
  EXPECT_GT(anim.headerText->color.a, 0.3f);
  EXPECT_GT(Light(), 0.7f) << "pulsing";

  // One step past 1.5 s the flare may already have started to move, hence the wide tolerance of 20
  // on its position.
  RunUntil(start + 1.5 + STEP);  // text back at rest, emblem grown, flare about to sweep
  EXPECT_NEAR(TextY(), textRest, 0.5f);
  EXPECT_FLOAT_EQ(Emblem(), 1);
  EXPECT_EQ(anim.headerText->color.a, 1);
  EXPECT_EQ(anim.lightImage->color.a, 1);
  EXPECT_NEAR(FlareX(), flareRest, 20);

  // The sweep starts at about 1.5 s and takes 0.75 s, so the flare has reached its destination
  // exactly. The view stays up for another quarter of a second.
  RunUntil(start + 2.25 + STEP);
  EXPECT_FLOAT_EQ(FlareX(), anim.lightFlareDestinationPosX);
  EXPECT_TRUE(anim.IsShown());

  RunUntil(start + 2.5 + STEP);  // emblem grown at 1.5, then hideDelayTime
  EXPECT_FALSE(anim.IsShown());
  // The angle is sampled just after the hide and compared exactly ten frames later, so even one
  // more update of the light would show.
  const float lightAtHide = anim.lightTransform->Rect().rotation;
  EXPECT_GT(lightAtHide, 0);
  EXPECT_FLOAT_EQ(Light(), 0.7f) << "pulse rewound";
  Frames(10);
  EXPECT_EQ(anim.lightTransform->Rect().rotation, lightAtHide) << "the light stopped turning";
  EXPECT_FLOAT_EQ(Light(), 0.7f);
}

TEST_F(AchievementAnim, ResetDuringPlayReturnsEveryPartToRestAndCancelsTheHide) {
  anim.Show();
  const double start = Now();
  anim.Play();
  RunUntil(start + 1.0);
  ASSERT_GT(Emblem(), 0.2f);
  anim.Reset();
  ExpectAtRest();
  EXPECT_EQ(anim.lightTransform->Rect().rotation, 0);
  // The pulse is compared with its own value right after Reset, since what matters here is that it
  // no longer changes.
  const float light = Light();
  RunUntil(start + 3.5);
  ExpectAtRest();
  EXPECT_EQ(Light(), light) << "pulse paused";
  EXPECT_TRUE(anim.IsShown()) << "the cancelled timeline does not hide";
}

// Reset leaves the view shown, so Play follows without another Show. All later times count from
// the second Play, with the hide again due 2.5 s after it.
TEST_F(AchievementAnim, PlayingAgainStartsFromTheTop) {
  anim.Show();
  anim.Play();
  RunUntil(Now() + 1);
  anim.Reset();
  const double again = Now();
  anim.Play();
  RunUntil(again + 1.5 + STEP);
  EXPECT_NEAR(TextY(), textRest, 0.5f);
  EXPECT_FLOAT_EQ(Emblem(), 1);
  RunUntil(again + 2.5 + STEP);
  EXPECT_FALSE(anim.IsShown());
}

TEST_F(ResultAnims, HaloLightPulsesAndTurnsWithoutEndUntilHidden) {
  Node& host = scene.CreateNode("Popup");
  auto& halo = Prefabs::CreateHaloLight(host, 600);
  halo.lightRotationTime = 2;  // a half turn every 2 s
  Frame();
  Node& light = *halo.lightTransform.Get();
  EXPECT_FLOAT_EQ(ScaleOf(light), 0.7f);
  // Half a second without Play must leave the scale alone; a pulse that started by itself would
  // have grown by now.
  Frames(30);
  EXPECT_FLOAT_EQ(ScaleOf(light), 0.7f) << "prepared paused";
  const double start = Now();
  halo.Play();
  // One pulse takes 2 s: up from 0.7 to 0.9 in the first second and down again in the next.
  RunUntil(start + 1 + STEP);
  EXPECT_NEAR(ScaleOf(light), 0.9f, 0.01f);
  RunUntil(start + 2 + STEP);
  EXPECT_NEAR(ScaleOf(light), 0.7f, 0.01f) << "and back";
  RunUntil(start + 5 + STEP);
  // A half turn every 2 s is 90 degrees a second, so 5 s give 450. The extra step adds 1.5
  // degrees, which the tolerance of 3 covers; an angle wrapped at 360 would fail.
  EXPECT_NEAR(light.Rect().rotation, 450, 3) << "turns on past each half turn";
  halo.Hide();
  const float rotation = light.Rect().rotation, scale = ScaleOf(light);
  Frames(30);
  EXPECT_EQ(light.Rect().rotation, rotation);
  EXPECT_EQ(ScaleOf(light), scale);
  halo.SetFadeAnimationTime(0.5f);
  EXPECT_EQ(halo.animationTime, 0.5f);
}

}  // namespace
