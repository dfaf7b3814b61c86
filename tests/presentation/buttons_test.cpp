// The button family through the real pointer path: press and release on the canvas.
#include <gtest/gtest.h>

#include "engine/render/sprite.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "presentation/multi_image_button.h"
#include "presentation/ui_ad_button.h"
#include "tests/presentation/scene_fixture.h"

namespace {

using namespace Lumivar;
using Engine::Color;
using Engine::Image;
using Engine::Node;

// Sprites come from the shared library by name, and the tests compare those names to tell which
// picture is showing.
Engine::SpritePtr Sprite(const std::string& name) { return Engine::SpriteLibrary::Shared().Get(name); }

// Presses go through the node under the pointer, and the results are read from the plate's and
// icon's tint or sprite and from the click counter. Make points these members at the button it
// built last, so a test works with one button at a time.
class Buttons : public PresentationTest::SceneFixture {
 protected:
  // A button node (plate image) with an icon child; the button tints both at once.
  template <class B>
  B& Make(const std::string& name = "Button") {
    Node& node = scene.CreateNode(name);
    node.Rect().SetFixed({0.5f, 0.5f}, {300, 200}, {0, 0});
    plate = &node.AddComponent<Image>();
    plate->sprite = Sprite("button_rounded");
    Node& iconNode = node.AddChild("Icon");
    iconNode.Rect().SetFixed({0.5f, 0.5f}, {100, 100});
    icon = &iconNode.AddComponent<Image>();
    icon->sprite = Sprite("icon_menu");
    // The icon lies over the middle of the plate; as a raycast target it would be what the pointer
    // hits there instead of the button's own image.
    icon->raycastTarget = false;
    auto& button = node.AddComponent<B>();
    // With no fade a new tint is complete at once, so tests can compare colours right after a
    // press without running frames.
    button.colors.fadeDuration = 0;
    button.m_graphics = {Engine::HandleOf<Engine::Graphic>(*plate), Engine::HandleOf<Engine::Graphic>(*icon)};
    // Release gives up the subscription handle, so the counter stays attached after this
    // statement. It is attached before any handler a test adds.
    button.onClick.Attach([this] { ++clicks; }).Release();
    return button;
  }
  Color Pressed(const Engine::Button& b) const { return b.colors.pressedColor; }

  Image* plate = nullptr;
  Image* icon = nullptr;
  int clicks = 0;
};

TEST_F(Buttons, MultiImageButtonTintsEveryGraphicThroughPressAndRelease) {
  auto& button = Make<MultiImageButton>();
  Node& node = *button.GetNode();
  Press(node);
  EXPECT_EQ(plate->Tint(), Pressed(button));
  EXPECT_EQ(icon->Tint(), Pressed(button));
  Release(node);
  EXPECT_EQ(plate->Tint(), button.colors.normalColor);
  EXPECT_EQ(icon->Tint(), button.colors.normalColor);
  EXPECT_EQ(clicks, 1);
  // The new state has to show in the tint straight away, without waiting for a pointer event.
  button.SetInteractable(false);
  EXPECT_EQ(icon->Tint(), button.colors.disabledColor);
  Tap(node);
  EXPECT_EQ(clicks, 1) << "a disabled button does not click";
}

TEST_F(Buttons, NotifyButtonShowsItsMarkWhileOnAndAClickLeavesItToTheOwner) {
  auto& button = Make<NotifyButton>();
  button.targetImage = Engine::HandleOf(*icon);
  button.notifySprite = Sprite("icon_menu_notify");
  button.SetIsOn(true);
  EXPECT_EQ(icon->sprite->Name(), "icon_menu_notify");
  Tap(*button.GetNode());
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(button.IsOn());
  EXPECT_EQ(icon->sprite->Name(), "icon_menu_notify");
  button.SetIsOn(false);
  EXPECT_EQ(icon->sprite->Name(), "icon_menu") << "the authored sprite comes back";
  // Turning it off twice checks that the second call does not replace the authored sprite with
  // something else.
  button.SetIsOn(false);
  EXPECT_EQ(icon->sprite->Name(), "icon_menu");
}

// A toggle starts on. Its off look borrows the colour block's disabled colour although the button
// stays interactable, so the tests set that colour to something easy to tell apart.
TEST_F(Buttons, ToggleFlipsOnTapBeforeItsClickAndShowsOnAndOffByTint) {
  auto& button = Make<ToggleSpriteButton>();
  button.colors.disabledColor = Color::Rgba(0x808080FF);
  button.colors.colorMultiplier = 1;
  // Starts as true, so the false expected below proves both that the handler ran and that the flip
  // came before it.
  bool seenInClick = true;
  button.onClick.Attach([&] { seenInClick = button.IsOn(); }).Release();
  EXPECT_TRUE(button.IsOn());
  EXPECT_EQ(plate->Tint(), button.colors.normalColor);

  Press(*button.GetNode());
  EXPECT_EQ(plate->Tint(), Pressed(button)) << "pressing still shows";
  Release(*button.GetNode());
  EXPECT_FALSE(button.IsOn());
  EXPECT_FALSE(seenInClick) << "the click handler sees the new state";
  EXPECT_EQ(plate->Tint(), button.colors.disabledColor);
  EXPECT_EQ(icon->Tint(), button.colors.disabledColor);
  Frames(2);
  EXPECT_EQ(plate->Tint(), button.colors.disabledColor) << "the off look survives the state refresh";

  Tap(*button.GetNode());
  EXPECT_TRUE(button.IsOn());
  EXPECT_EQ(plate->Tint(), button.colors.normalColor);
  EXPECT_EQ(clicks, 2);
}

TEST_F(Buttons, ToggleLookAppliesTheColourMultiplier) {
  auto& button = Make<ToggleSpriteButton>();
  button.colors.disabledColor = Color{0.4f, 0.4f, 0.4f, 1};
  button.colors.colorMultiplier = 2;
  button.SetIsOn(false);
  // Each channel is multiplied, alpha included, and nothing is clamped: 0.4 * 2 = 0.8 and 1 * 2 =
  // 2.
  EXPECT_EQ(plate->Tint(), (Color{0.8f, 0.8f, 0.8f, 2}));
}

TEST_F(Buttons, ADisabledToggleIgnoresTaps) {
  auto& button = Make<ToggleSpriteButton>();
  button.SetInteractable(false);
  Tap(*button.GetNode());
  EXPECT_TRUE(button.IsOn());
  EXPECT_EQ(clicks, 0);
}

TEST_F(Buttons, ToggleWithoutAColourTintIsAProgrammingErrorNotACrash) {
  auto& button = Make<ToggleSpriteButton>();
  button.transition = Engine::Button::Transition::None;
  // A direct call lets the exception reach the caller; the tap below takes the same path through
  // the engine, where it ends up in the log.
  EXPECT_THROW(button.SetIsOn(false), NotSupportedError);
  // Reached through a tap, the engine logs it and the game goes on.
  Tap(*button.GetNode());
  EXPECT_TRUE(log.Contains("only a colour-tint transition"));
  Frame();
}

TEST_F(Buttons, ToggleLookWaitsUntilTheButtonIsActive) {
  auto& button = Make<ToggleSpriteButton>();
  button.GetNode()->SetActive(false);
  // The state changes now but the tint does not; activation is what applies the look that was put
  // off.
  button.SetIsOn(false);
  EXPECT_EQ(plate->Tint(), button.colors.normalColor) << "not drawn while inactive";
  button.GetNode()->SetActive(true);
  EXPECT_EQ(plate->Tint(), button.colors.disabledColor);
}

TEST_F(Buttons, ToggleIconSwapShowsTheDisabledIconWhileOff) {
  auto& button = Make<ToggleIconSwapSpriteButton>();
  // The icon gets its "on" picture before the first toggle, because that is the sprite the button
  // must return to when it is switched on again.
  icon->sprite = Sprite("icon_sound_on");
  button.iconImage = Engine::HandleOf(*icon);
  button.disabledSprite = Sprite("icon_sound_off");
  Tap(*button.GetNode());
  EXPECT_FALSE(button.IsOn());
  EXPECT_EQ(icon->sprite->Name(), "icon_sound_off");
  EXPECT_EQ(plate->Tint(), button.colors.disabledColor);
  Tap(*button.GetNode());
  EXPECT_EQ(icon->sprite->Name(), "icon_sound_on");
  EXPECT_EQ(clicks, 2);
}

// Two kinds of feedback in one button: its own plate changes sprite and stays white, while the
// other graphics are tinted as usual.
TEST_F(Buttons, InteractableSwapShowsItsDisabledPlateAndTintsTheRest) {
  auto& button = Make<InteractableSwapSpriteButton>();
  button.disabledSprite = Sprite("button_rounded_disabled");
  button.SetInteractable(false);
  EXPECT_EQ(plate->sprite->Name(), "button_rounded_disabled");
  EXPECT_EQ(icon->Tint(), button.colors.disabledColor);
  EXPECT_EQ(plate->Tint(), Color::White()) << "its own image swaps, it is not tinted";
  Tap(*button.GetNode());
  EXPECT_EQ(clicks, 0);
  button.SetInteractable(true);
  EXPECT_EQ(plate->sprite->Name(), "button_rounded");
  Press(*button.GetNode());
  EXPECT_EQ(icon->Tint(), Pressed(button));
  Release(*button.GetNode());
  EXPECT_EQ(clicks, 1);
}

TEST_F(Buttons, InteractableSwapCrossFadesOverTheColourBlocksFade) {
  auto& button = Make<InteractableSwapSpriteButton>();
  // Restores the fade that Make switched off. The frame counts below have to bracket it: three
  // frames must stay under 0.1 s and seven must reach it. At 1/60 s a frame that is 0.05 s and
  // about 0.117 s.
  button.colors.fadeDuration = 0.1f;
  button.colors.disabledColor = Color{0, 0, 0, 1};
  button.SetInteractable(false);
  EXPECT_EQ(icon->Tint(), Color::White()) << "fading, not yet there";
  Frames(3);
  EXPECT_GT(icon->Tint().r, 0.1f);
  EXPECT_LT(icon->Tint().r, 0.9f);
  Frames(4);
  EXPECT_EQ(icon->Tint(), button.colors.disabledColor);
}

TEST_F(Buttons, AdButtonIconFollowsItsFlagFromTheStartAndOnRequest) {
  Node& node = scene.CreateNode("Undo");
  node.Rect().SetFixed({0.5f, 0.5f}, {200, 200});
  node.AddComponent<Image>();
  auto& button = node.AddComponent<Engine::Button>();
  Node& adIcon = node.AddChild("Ad");
  Node& labelNode = node.AddChild("Count");
  auto& label = labelNode.AddComponent<Engine::Text>();

  Node& holder = scene.CreateNode("Holder");
  // The holder is inactive while the component is added and filled in, so its targets and flag are
  // all set by the time it comes alive and applies them.
  holder.SetActive(false);
  auto& ad = holder.AddComponent<UIAdTextButton>();
  ad.targetButton = Engine::HandleOf(button);
  ad.targetAdIcon = adIcon.GetHandle();
  ad.targetText = Engine::HandleOf(label);
  ad.isAdIconEnabled = false;
  holder.SetActive(true);
  EXPECT_FALSE(adIcon.ActiveSelf()) << "applied when it comes alive";

  ad.SetAdIconEnabled(true);
  EXPECT_TRUE(adIcon.ActiveSelf());
  EXPECT_TRUE(ad.isAdIconEnabled);
  // Switching the holder off and on applies the flag again. Had the request changed only the icon
  // and not the stored flag, the icon would disappear here.
  holder.SetActive(false);
  holder.SetActive(true);
  EXPECT_TRUE(adIcon.ActiveSelf()) << "re-enabling keeps the last request";

  ad.SetText("3");
  EXPECT_EQ(label.text, "3");
  EXPECT_EQ(ad.Text(), "3");
  // The ad button passes the state on to its target, so both have to report the same.
  ad.SetInteractable(false);
  EXPECT_FALSE(ad.Interactable());
  EXPECT_FALSE(button.Interactable());
}

}  // namespace
