/*
 * Builds the consent screen's node tree in code and wires its buttons, groups and forms into the
 * view components. The helpers each make one piece, and CreateGdprView assembles them into a short
 * and a full card under one root. Vertical offsets count from the card's top edge for the title,
 * text and shield, and from its bottom edge for the buttons. The height constants join the two, so
 * moving a button or resizing a text means adjusting them as well.
 */
#include "monetisation/consent/gdpr_prefabs.h"

#include <string>

#include "engine/render/font.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "localization/text_keys.h"
#include "localization/translatable_text.h"
#include "presentation/multi_image_button.h"
#include "presentation/prefab_kit.h"

namespace Lumivar::Prefabs {

using Engine::Color;
using Engine::Image;
using Engine::Node;
using Engine::Text;
using Engine::Vec2;

namespace {

constexpr Vec2 TOP{0.5f, 1};
constexpr Vec2 BOTTOM{0.5f, 0};
using Theme::BODY_INK;
using Theme::LINK_INK;
using Theme::QUIET_INK;
using Theme::TITLE_INK;
constexpr Color AGREE_GREEN = Theme::GREEN;

// A wide green button with a translated label.
Engine::Button& AgreeButton(Node& parent, float y) {
  // The y value places the button's centre above the card's bottom edge: at 260 with height 150 it
  // spans 185 to 335.
  Node& node = Child(parent, "Agree", BOTTOM, {620, 150}, {0, y});
  auto& plate = AddImage(node, "button_rounded", AGREE_GREEN, true);
  plate.raycastTarget = true;
  auto& label = DisplayFace(FitToBox(
      Words(Child(node, "Label", CENTRE, {460, 120}, {0, 4}), TextKeys::CONSENT_AGREE, 56, Color::White(), true),
      false));
  auto& button = node.AddComponent<MultiImageButton>();
  // The plate has to be the target graphic: UIGdprMiniView::OnAgree casts the target to Image to
  // swap its sprite, and with the label there the swap would be skipped. The label is listed
  // beside it so that the button handles both.
  button.targetGraphic = Engine::HandleOf<Engine::Graphic>(plate);
  button.m_graphics = {Engine::HandleOf<Engine::Graphic>(plate), Engine::HandleOf<Engine::Graphic>(label)};
  return button;
}

// A button that is only its words (Read more, No thanks, the privacy page).
Engine::Button& TextButton(Node& parent, const std::string& name, const char* key, float y, Color color) {
  Node& node = Child(parent, name, BOTTOM, {760, 100}, {0, y});
  // A transparent plate gives the button a 760 by 100 tap area, so a tap between the letters
  // counts too. The label is the target graphic because the plate has nothing to show.
  auto& hit = AddImage(node, "panel_rounded", Color::Clear(), true);
  hit.raycastTarget = true;
  auto& label = DisplayFace(FitToBox(Words(Child(node, "Label", CENTRE, {740, 90}), key, 46, color, true), false));
  auto& button = node.AddComponent<MultiImageButton>();
  button.targetGraphic = Engine::HandleOf<Engine::Graphic>(label);
  button.m_graphics = {Engine::HandleOf<Engine::Graphic>(label)};
  return button;
}

// The shadow is added before the card, with the same size but 12 units lower, so that its lower
// edge shows beneath.
Node& Card(Node& form, Vec2 size) {
  Node& shadow = Child(form, "Card Shadow", CENTRE, size, {0, -12});
  AddImage(shadow, "panel_rounded", Theme::CARD_SHADOW, true);
  Node& card = Child(form, "Card", CENTRE, size);
  AddImage(card, "panel_rounded", Theme::CARD, true).raycastTarget = true;
  return card;
}

// Each form gets its own CanvasGroup, which CreateGdprView later fetches and hands to the form's
// component.
Node& Form(Node& root, const char* name) {
  Node& form = root.AddChild(name);
  form.Rect().SetStretch();
  form.AddComponent<Engine::CanvasGroup>();
  return form;
}

// The cards are as tall as their words need in the longest language: the title on one line
// (a long one shrinks), the text under it, the buttons under the text.
constexpr float TITLE_TOP = 275, TITLE_HEIGHT = 110, TEXT_TOP = TITLE_TOP + TITLE_HEIGHT + 15;
constexpr float MINI_TEXT_HEIGHT = 250, FULL_TEXT_HEIGHT = 400;
// The buttons' block above the card's bottom edge (read more / privacy link on top).
constexpr float MINI_BUTTONS = 335, FULL_BUTTONS = 490, BUTTONS_GAP = 25;
// 400 + 250 + 25 + 335 = 1010. The 335 is the top edge of Agree, 260 + 150 / 2.
constexpr float MINI_HEIGHT = TEXT_TOP + MINI_TEXT_HEIGHT + BUTTONS_GAP + MINI_BUTTONS;
// 400 + 400 + 25 + 490 = 1315. The 490 is the top edge of the privacy link, 440 + 100 / 2.
constexpr float FULL_HEIGHT = TEXT_TOP + FULL_TEXT_HEIGHT + BUTTONS_GAP + FULL_BUTTONS;

void Title(Node& card) {
  // The offset is that of the centre: -275 - 55 = -330 below the card's top edge.
  DisplayFace(FitToBox(Words(Child(card, "Title", TOP, {880, TITLE_HEIGHT}, {0, -TITLE_TOP - TITLE_HEIGHT / 2}),
                             TextKeys::CONSENT_TITLE, 66, TITLE_INK, true),
                       false));
}

// The box starts 400 below the top edge; a height of 250 puts its centre at -525. Top alignment
// keeps a short translation right under the title instead of floating mid-box.
void Body(Node& card, const char* key, float size, float height) {
  auto& text = FitToBox(
      Words(Child(card, "Text", TOP, {860, height}, {0, -TEXT_TOP - height / 2}), key, size, BODY_INK, false), true);
  text.verticalAlignment = Text::VerticalAlign::Top;
}

// At y -150 the 220-unit badge spans 40 to 260 below the top edge, leaving 15 before the title.
void Shield(Node& card, float y) {
  Node& badge = Child(card, "Shield", TOP, {220, 220}, {0, y});
  AddImage(badge, "button_circle", LINK_INK);
  AddImage(Child(badge, "Icon", CENTRE, {136, 136}), "icon_privacy");
}

}  // namespace

UIGdprView& CreateGdprView(Node& parent) {
  Node& root = parent.AddChild("GdprView");
  root.Rect().SetStretch();
  root.AddComponent<Engine::CanvasGroup>();
  Node& veil = root.AddChild("Veil");
  veil.Rect().SetStretch();
  veil.AddComponent<Image>().color = Color::Rgba(0x0A0E2AC8);

  // Short form.
  Node& mini = Form(root, "MiniView");
  Node& miniCard = Card(mini, {960, MINI_HEIGHT});
  Shield(miniCard, -150);
  Title(miniCard);
  Body(miniCard, TextKeys::CONSENT_TEXT, 44, MINI_TEXT_HEIGHT);
  auto& miniAgree = AgreeButton(miniCard, 260);
  Node& check = Child(*miniAgree.GetNode(), "CheckMark", {0, 0.5f}, {96, 96}, {72, 0});
  AddImage(check, "button_circle", Color::White());
  AddImage(Child(check, "Icon", CENTRE, {64, 64}), "icon_check", AGREE_GREEN);
  // Must start inactive, because UIGdprMiniView::IsAgreed takes an active mark as the answer.
  check.SetActive(false);
  auto& readMore = TextButton(miniCard, "ReadMore", TextKeys::CONSENT_READ_MORE, 110, LINK_INK);
  auto& miniView = mini.AddComponent<UIGdprMiniView>();
  miniView.agreeButton = Engine::HandleOf(miniAgree);
  miniView.readMoreButton = Engine::HandleOf(readMore);
  miniView.checkMarkImage = check.GetHandle();
  miniView.agreeOnSprite = Engine::SpriteLibrary::Shared().Get("panel_rounded");

  // Full form.
  Node& full = Form(root, "FullView");
  Node& fullCard = Card(full, {960, FULL_HEIGHT});
  Shield(fullCard, -150);
  Title(fullCard);
  Body(fullCard, TextKeys::CONSENT_FULL_TEXT, 42, FULL_TEXT_HEIGHT);
  auto& privacy = TextButton(fullCard, "PrivacyPolicy", TextKeys::CONSENT_PRIVACY_POLICY, 440, LINK_INK);
  auto& fullAgree = AgreeButton(fullCard, 260);
  auto& cancel = TextButton(fullCard, "Cancel", TextKeys::CONSENT_CANCEL, 110, QUIET_INK);
  auto& fullView = full.AddComponent<UIGdprFullView>();
  fullView.agreeButton = Engine::HandleOf(fullAgree);
  fullView.cancelButton = Engine::HandleOf(cancel);
  fullView.privacyPolicyButton = Engine::HandleOf(privacy);

  auto& view = root.AddComponent<UIGdprView>();
  view.canvasGroup = Engine::HandleOf(*root.GetComponent<Engine::CanvasGroup>());
  // The view keeps plain pointers to the form components, which belong to their own nodes under
  // this root.
  view.miniView = &miniView;
  view.fullView = &fullView;
  miniView.canvasGroup = Engine::HandleOf(*mini.GetComponent<Engine::CanvasGroup>());
  fullView.canvasGroup = Engine::HandleOf(*full.GetComponent<Engine::CanvasGroup>());
  // Both forms start inactive, so Show enables the short one after its button handles are set,
  // which is when OnEnabled can attach to them.
  mini.SetActive(false);
  full.SetActive(false);
  view.SetShownImmediately(false);
  return view;
}

}  // namespace Lumivar::Prefabs
