// The hint bubble: text, pointer and pivot per settings entry, placement under a target or back
// at rest, the automatic hide, and the authored layout staying on screen.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/input/input_system.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "localization/localization_manager.h"
#include "presentation/hints/ui_hints_view.h"
#include "tests/presentation/hints/hints_fixture.h"

namespace {

using namespace Lumivar;
using Engine::Node;
using Engine::Vec2;

constexpr const char* KEY = "use_restart_if_stuck_hint";

class HintsViewTest : public HintsTest::HintsFixture {
 protected:
  // The base fixture is constructed first, so the scene, board and buttons already exist when the
  // view is built.
  HintsViewTest() : view(BuildHintsView()) {}

  Node& Bubble() { return *view.hintTransform.Get(); }
  Node& Pointer() { return *view.pointerImage.Get(); }
  // The pointer's tip on the canvas (the top centre of its own rectangle; its pivot is the base).
  Vec2 PointerTip() {
    // The point one full height above the pivot goes through the whole transform, so tilt and
    // mirroring count: with a y scale of -1 the tip comes out below the base.
    auto& rect = Pointer().Rect();
    return rect.LocalToWorld().Apply({0, rect.Size().y});
  }
  float Alpha() { return view.CanvasGroup()->alpha; }

  UIHintsView& view;
};

TEST_F(HintsViewTest, IsBuiltHiddenWithThreeEntries) {
  EXPECT_FALSE(view.IsHintShown());
  EXPECT_EQ(view.ShownText(), "");
  EXPECT_EQ(Alpha(), 0);
  EXPECT_FALSE(view.CanvasGroup()->blocksRaycasts);
  for (auto key : {HintPointerPosition::Left, HintPointerPosition::Center, HintPointerPosition::Right}) {
    ASSERT_NE(view.SettingsOf(key), nullptr) << ToString(key);
    EXPECT_EQ(view.SettingsOf(key)->Key, key);
  }
}

// No frame runs between Show and the checks up to blocksRaycasts, so text, pointer and pivot have
// to be set inside the call itself. Only the alpha needs time, and the exact comparison with 1
// requires the fade to have finished within 0.25 s. The wait after Hide lets the bubble fade out
// before the next case.
TEST_F(HintsViewTest, ShowSetsTextPointerAndPivotAtOnceAndFadesIn) {
  const struct {
    HintPointerPosition key;
    float rotationSign;
  } cases[] = {{HintPointerPosition::Left, 1}, {HintPointerPosition::Center, 0}, {HintPointerPosition::Right, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(ToString(c.key));
    view.Show(KEY, c.key, 3);
    const HintDisplaySettings& entry = *view.SettingsOf(c.key);
    EXPECT_EQ(view.ShownText(), HINT_TEXT);
    EXPECT_EQ(Pointer().Rect().anchoredPosition, entry.PointerPosition);
    EXPECT_EQ(Bubble().Rect().pivot, entry.HintPivot);
    EXPECT_FLOAT_EQ(Pointer().Rect().rotation, c.rotationSign * view.pointerTilt);
    EXPECT_EQ(Pointer().Rect().localScale.y, 1);
    EXPECT_TRUE(view.CanvasGroup()->blocksRaycasts);
    RunUntil(Now() + 0.25);
    EXPECT_EQ(Alpha(), 1);
    view.Hide();
    RunUntil(Now() + 0.25);
  }
}

TEST_F(HintsViewTest, PointerBelowTheBubblePointsDownLeaningToItsSide) {
  // Replaces the authored entries with two whose pointer sits at y -90 and whose pivot is on the
  // bubble's bottom edge (y 0), the layout in which the pointer has to be mirrored. There is no
  // Center entry, so only Left and Right can be used here.
  view.settings = {{HintPointerPosition::Left, {200, -90}, {0.8f, 0}},
                   {HintPointerPosition::Right, {-200, -90}, {0.2f, 0}}};
  view.Show(KEY, HintPointerPosition::Left, 3);
  EXPECT_EQ(Pointer().Rect().localScale.y, -1);
  const Vec2 base = Pointer().Rect().Position();
  EXPECT_LT(PointerTip().y, base.y);
  EXPECT_LT(PointerTip().x, base.x) << "leans left";
  view.Show(KEY, HintPointerPosition::Right, 3);
  EXPECT_GT(PointerTip().x, Pointer().Rect().Position().x) << "leans right";
}

TEST_F(HintsViewTest, MovesHorizontallyToTheTargetOrBackToRest) {
  Frame();  // the rest position is taken before the first frame
  const Vec2 rest = Bubble().Rect().anchoredPosition;
  // World positions are compared because target and bubble have different parents, so their
  // anchored positions do not share an origin.
  const float restY = Bubble().Rect().Position().y;

  view.Show(KEY, HintPointerPosition::Left, 3, restartButton);
  EXPECT_NEAR(Bubble().Rect().Position().x, restartButton->Rect().Position().x, 1e-3);
  EXPECT_FLOAT_EQ(Bubble().Rect().Position().y, restY) << "only the x follows the target";

  // A target deep in another branch, under a moved and scaled parent.
  Node& holder = scene.CreateNode("Holder");
  // The scale of 1.5 turns the target's own offset of 30 into 45 on the canvas. A placement that
  // read the target's local values would miss it.
  holder.Rect().SetFixed({0.2f, 0.3f}, {300, 300}, {40, 10});
  holder.Rect().localScale = {1.5f, 1.5f};
  Node& target = holder.AddChild("Target");
  target.Rect().SetFixed({0, 0}, {50, 50}, {30, 0});
  view.Show(KEY, HintPointerPosition::Center, 3, &target);
  EXPECT_NEAR(Bubble().Rect().Position().x, target.Rect().Position().x, 1e-3);

  // The bubble still stands at the previous target here, so this checks that a Show without one
  // moves it back rather than leaving it.
  view.Show(KEY, HintPointerPosition::Center, 3);
  EXPECT_EQ(Bubble().Rect().anchoredPosition, rest);
}

// A target in the lower half (the kitty button at the bottom left) gets the bubble standing
// over it: the pointer on the bubble's bottom edge, pointing down, its tip on the target's top
// edge; the next Show without a target is back at rest, height included.
TEST_F(HintsViewTest, StandsOverATargetInTheLowerHalf) {
  Frame();
  const Vec2 rest = Bubble().Rect().anchoredPosition;
  Node& target = scene.CreateNode("KittyButton");
  target.Rect().SetFixed({0, 0}, {250, 262}, {150, 220});
  view.Show(KEY, HintPointerPosition::Right, 3, &target);
  // An appearing bubble starts scaled down by popScale, and world rectangles include that scale,
  // so they are measured only after it has grown to full size.
  RunUntil(Now() + 0.5);
  const Engine::Rect aim = target.Rect().WorldRect();
  const Engine::Rect pointer = Pointer().Rect().WorldRect();
  const Engine::Rect bubble = Bubble().Rect().WorldRect();
  EXPECT_EQ(Pointer().Rect().localScale.y, -1) << "points down";
  EXPECT_NEAR(pointer.Min().y, aim.Max().y, 1.0) << "the tip on the target's top edge";
  EXPECT_GT(pointer.Center().x, aim.Min().x);
  EXPECT_LT(pointer.Center().x, aim.Max().x);
  EXPECT_GT(pointer.Center().y, aim.Max().y);
  // The pointer's centre may reach up to 20 units into the bubble, as it is attached to the
  // bubble's edge.
  EXPECT_LT(pointer.Center().y, bubble.Min().y + 20) << "under the bubble";
  EXPECT_GE(bubble.Min().x, 0);
  EXPECT_LE(bubble.Max().x, Engine::RectTransform::CANVAS_WIDTH);
  view.Show(KEY, HintPointerPosition::Center, 3);
  EXPECT_EQ(Bubble().Rect().anchoredPosition, rest);
  EXPECT_EQ(Pointer().Rect().localScale.y, 1);
}

// What is kept clear decides the place: by the target while it covers none of it, else the first
// clear place it fits in free, scaled into it without its pointer, and back by the target after.
TEST_F(HintsViewTest, GoesWhereItCoversNothingKeptClear) {
  Frame();
  Node& target = scene.CreateNode("KittyButton");
  target.Rect().SetFixed({0, 0}, {250, 262}, {150, 220});
  // An assertion rather than an expectation, because the next lines index both places.
  ASSERT_EQ(view.clearPlaces.size(), 2u);
  const Engine::Rect title = view.clearPlaces[0]->Rect().WorldRect();
  const Engine::Rect strip = view.clearPlaces[1]->Rect().WorldRect();
  std::vector<Engine::Rect> kept;
  // The callback holds kept by reference, so assigning to it in the loop changes what the next
  // Show is told to keep clear. It also checks that the view passes on the very node it was given
  // as target.
  view.keepClear = [&kept, &target](const Node& aim) {
    EXPECT_EQ(&aim, &target);
    return kept;
  };
  // Half a unit of slack on each side absorbs rounding from the scaling.
  auto inside = [](const Engine::Rect& part, const Engine::Rect& room) {
    return part.Min().x >= room.Min().x - 0.5f && part.Max().x <= room.Max().x + 0.5f &&
           part.Min().y >= room.Min().y - 0.5f && part.Max().y <= room.Max().y + 0.5f;
  };
  const struct {
    const char* what;
    std::vector<Engine::Rect> kept;
    int place;  // -1: by the target
  } cases[] = {
      {"nothing in the way", {{0, 0, 10, 10}}, -1},
      {"a flask over the button", {{100, 400, 150, 300}}, 0},
      {"and a bar over the title", {{100, 400, 150, 300}, {280, 1665, 560, 110}}, 1},
      {"everything taken", {{100, 400, 150, 300}, {0, 1500, 1080, 420}}, 0},
  };
  // The cases run in order on one view, from by the target to the title, then to the strip when
  // the title is taken too. In the last one both places are taken, and the bubble falls back to
  // place 0, the title, instead of not being shown.
  for (const auto& c : cases) {
    kept = c.kept;
    view.Show(KEY, HintPointerPosition::Right, 3, &target);
    RunUntil(Now() + 0.5);
    EXPECT_EQ(view.IsInClearPlace(), c.place >= 0) << c.what;
    EXPECT_EQ(Pointer().ActiveSelf(), c.place < 0) << c.what;
    const Engine::Rect bubble = Bubble().Rect().WorldRect();
    if (c.place < 0) {
      EXPECT_NEAR(Pointer().Rect().WorldRect().Min().y, target.Rect().WorldRect().Max().y, 1.0) << c.what;
      EXPECT_EQ(Bubble().Rect().localScale.x, 1) << c.what;
    } else {
      EXPECT_TRUE(inside(bubble, c.place == 0 ? title : strip)) << c.what;
      // In either place the bubble has to shrink to fit, so a scale of exactly 1 would mean it was
      // only moved.
      EXPECT_LT(Bubble().Rect().localScale.x, 1) << c.what;
    }
  }
}

TEST_F(HintsViewTest, ShowBeforeTheFirstFrameKeepsTheAuthoredRest) {
  // Built and shown in one go: the rest is taken before the first move.
  UIHintsView& fresh = BuildHintsView();
  const Vec2 authored = fresh.hintTransform.Get()->Rect().anchoredPosition;
  fresh.Show(KEY, HintPointerPosition::Left, 3, restartButton);
  // Makes sure the first Show really moved the bubble; otherwise the final comparison would hold
  // without testing anything.
  EXPECT_NE(fresh.hintTransform.Get()->Rect().anchoredPosition, authored);
  // This first frame comes after the move. A rest position taken only now would be the spot under
  // the restart button, and the last check would fail.
  Frame();
  fresh.Show(KEY, HintPointerPosition::Center, 3);
  EXPECT_EQ(fresh.hintTransform.Get()->Rect().anchoredPosition, authored);
}

TEST_F(HintsViewTest, HidesAfterTheDisplayTime) {
  const double start = Now();
  view.Show(KEY, HintPointerPosition::Center, 3);
  RunUntil(start + 2.95);
  EXPECT_TRUE(view.IsHintShown());
  // Time advances in whole frames, so the hide may land up to one STEP after the 3 s are over.
  RunUntil(start + 3.0 + STEP);
  EXPECT_FALSE(view.IsHintShown());
  EXPECT_EQ(view.ShownText(), "");
  EXPECT_FALSE(view.CanvasGroup()->blocksRaycasts);
  // Text and raycast blocking are dropped as soon as the bubble hides, while the alpha still needs
  // a moment to fade to 0.
  RunUntil(Now() + 0.3);
  EXPECT_EQ(Alpha(), 0);
}

// The first Show would hide the bubble at 3 s and the second, made at 2 s, at 5 s. Being up at
// 4.95 s proves that the earlier hide no longer applies, and an alpha of 1 that no fade-out has
// begun.
TEST_F(HintsViewTest, SecondShowKeepsTheBubbleForItsFullTime) {
  const double start = Now();
  view.Show(KEY, HintPointerPosition::Center, 3);
  RunUntil(start + 2);
  view.Show("switch_modes_hint", HintPointerPosition::Center, 3);
  RunUntil(start + 4.95);
  EXPECT_TRUE(view.IsHintShown()) << "the first call's hide was dropped";
  EXPECT_EQ(view.ShownText(), "Switch between the modes here!");
  EXPECT_EQ(Alpha(), 1);
  RunUntil(start + 5 + STEP);
  EXPECT_FALSE(view.IsHintShown());
}

TEST_F(HintsViewTest, AppearingBubbleGrowsOutOfItsPointer) {
  Frame();
  view.Show(KEY, HintPointerPosition::Left, 3, restartButton);
  // Position is the pivot's place on the canvas, which scaling about the pivot leaves alone.
  // Equality after the growth therefore shows that the bubble did not slide while it appeared.
  const Vec2 pivot = Bubble().Rect().Position();
  EXPECT_FLOAT_EQ(Bubble().Rect().localScale.x, view.popScale);
  RunUntil(Now() + 0.5);
  EXPECT_FLOAT_EQ(Bubble().Rect().localScale.x, 1);
  EXPECT_EQ(Bubble().Rect().Position(), pivot) << "it grows about its pivot, under the target";
  view.Show("switch_modes_hint", HintPointerPosition::Left, 3, restartButton);
  EXPECT_FLOAT_EQ(Bubble().Rect().localScale.x, 1) << "a bubble already up only changes";
}

TEST_F(HintsViewTest, HideDropsThePendingHide) {
  view.Show(KEY, HintPointerPosition::Center, 3);
  EXPECT_TRUE(view.IsAutoHidePending());
  RunUntil(Now() + 1);
  view.Hide();
  EXPECT_FALSE(view.IsAutoHidePending());
  EXPECT_FALSE(view.IsHintShown());
}

// With the settings emptied, Show finds no entry for Right. It keeps the pivot and pointer place
// left by the earlier Left call, logs the missing entry and still shows the bubble.
TEST_F(HintsViewTest, UnknownPointerPositionKeepsTheLayout) {
  view.Show(KEY, HintPointerPosition::Left, 3, restartButton);
  const Vec2 pivot = Bubble().Rect().pivot;
  const Vec2 pointer = Pointer().Rect().anchoredPosition;
  view.settings.clear();
  view.Show(KEY, HintPointerPosition::Right, 3, restartButton);
  EXPECT_EQ(Bubble().Rect().pivot, pivot);
  EXPECT_EQ(Pointer().Rect().anchoredPosition, pointer);
  EXPECT_TRUE(view.IsHintShown());
  EXPECT_TRUE(log.Contains("no settings for pointer Right"));
}

TEST_F(HintsViewTest, LongTranslationIsDrawnSmallerToStayOnTheBubble) {
  Engine::Text& text = *view.messageText.Get();
  view.Show(KEY, HintPointerPosition::Left, 3, restartButton);
  // Read after showing the short English text, which keeps the authored size, so it is the
  // reference for both the shrunken Russian text and the return to English.
  const float authored = text.fontSize;
  LocalizationManager::Instance()->ChangeLanguage("ru");
  // Each language change is followed by a new Show, which is what looks the text up and fits its
  // size again.
  view.Show(KEY, HintPointerPosition::Left, 3, restartButton);
  EXPECT_LT(text.fontSize, authored);
  EXPECT_GE(text.fontSize, view.minMessageFontSize);
  EXPECT_LE(static_cast<int>(text.LayoutLines().size()), view.maxMessageLines);
  LocalizationManager::Instance()->ChangeLanguage("en");
  view.Show(KEY, HintPointerPosition::Left, 3, restartButton);
  EXPECT_EQ(text.fontSize, authored) << "a short text takes the authored size again";
}

TEST_F(HintsViewTest, TapsGoThroughTheBubble) {
  // "Tap here": whatever lies under the bubble keeps taking taps while it is up.
  Node& under = scene.CreateNode("Under");
  under.Rect().SetStretch();
  under.AddComponent<Engine::Image>().color = Engine::Color::Clear();
  auto& button = under.AddComponent<Engine::Button>();
  UIHintsView& over = BuildHintsView();
  Frame();
  over.Show(KEY, HintPointerPosition::Left, 3, restartButton);
  RunUntil(Now() + 0.5);
  auto& input = scene.System<Engine::InputSystem>();
  // A shown bubble has blocksRaycasts on, so switching that off is not what lets taps through.
  // Both the bubble and its pointer are probed at their centres, and the button below must be the
  // handler found.
  EXPECT_EQ(input.HandlerAt(over.hintTransform.Get()->Rect().WorldRect().Center()), &button);
  EXPECT_EQ(input.HandlerAt(over.pointerImage.Get()->Rect().WorldRect().Center()), &button);
}

// The authored values: under a button of the top bar, the bubble is fully on the canvas and
// below the bar's buttons, and the pointer's tip sits under the button, above the bubble.
TEST_F(HintsViewTest, AuthoredLayoutPointsAtTopBarButtonsOnScreen) {
  Frame();
  const struct {
    const char* name;
    HintPointerPosition key;
    Node* target;
  } cases[] = {{"restart, top right", HintPointerPosition::Left, restartButton},
               {"menu, top left", HintPointerPosition::Right, menuButton},
               {"at rest", HintPointerPosition::Center, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    view.Show(KEY, c.key, 3, c.target);
    RunUntil(Now() + 0.5);
    const Engine::Rect bubble = Bubble().Rect().WorldRect();
    EXPECT_GE(bubble.Min().x, 0);
    EXPECT_LE(bubble.Max().x, Engine::RectTransform::CANVAS_WIDTH);
    EXPECT_GE(bubble.Min().y, 0);
    // The restart button's rectangle serves every case, as the menu button has the same size and
    // height in the bar.
    const Engine::Rect bar = restartButton->Rect().WorldRect();
    EXPECT_LT(bubble.Max().y, bar.Min().y) << "under the buttons";
    const Vec2 tip = PointerTip();
    // The tip must lie in the gap between the bubble's top edge and the buttons' bottom edge,
    // touching neither.
    EXPECT_GT(tip.y, bubble.Max().y);
    EXPECT_LT(tip.y, bar.Min().y);
    // Without a target the bubble rests with its pointer at the middle of the canvas.
    const float targetX = c.target ? c.target->Rect().Position().x : Engine::RectTransform::CANVAS_WIDTH / 2;
    EXPECT_NEAR(tip.x, targetX, 1.0) << "the tip is right under the target";
  }
}

}  // namespace
