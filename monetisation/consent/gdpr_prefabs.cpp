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

constexpr Vec2 MID{0.5f, 0.5f};
constexpr Vec2 TOP{0.5f, 1};
constexpr Vec2 BOTTOM{0.5f, 0};
const Color TITLE_INK = Color::Rgba(0x2B2F4AFF);
const Color BODY_INK = Color::Rgba(0x5E6385FF);
const Color LINK_INK = Color::Rgba(0x4B5BA8FF);
const Color QUIET_INK = Color::Rgba(0x8A8FAAFF);
const Color AGREE_GREEN = Color::Rgba(0x52C46BFF);

// A wide green button with a translated label.
Engine::Button& AgreeButton(Node& parent, float y) {
  Node& node = Child(parent, "Agree", BOTTOM, {620, 150}, {0, y});
  auto& plate = AddImage(node, "button_rounded", AGREE_GREEN, true);
  plate.raycastTarget = true;
  auto& label = Words(Child(node, "Label", MID, {460, 120}, {0, 4}), TextKeys::CONSENT_AGREE, 56, Color::White(), true);
  auto& button = node.AddComponent<MultiImageButton>();
  button.targetGraphic = Engine::HandleOf<Engine::Graphic>(plate);
  button.m_graphics = {Engine::HandleOf<Engine::Graphic>(plate), Engine::HandleOf<Engine::Graphic>(label)};
  return button;
}

// A button that is only its words (Read more, No thanks, the privacy page).
Engine::Button& TextButton(Node& parent, const std::string& name, const char* key, float y, Color color) {
  Node& node = Child(parent, name, BOTTOM, {760, 100}, {0, y});
  auto& hit = AddImage(node, "panel_rounded", Color::Clear(), true);
  hit.raycastTarget = true;
  auto& label = Words(Child(node, "Label", MID, {740, 90}), key, 46, color, true);
  auto& button = node.AddComponent<MultiImageButton>();
  button.targetGraphic = Engine::HandleOf<Engine::Graphic>(label);
  button.m_graphics = {Engine::HandleOf<Engine::Graphic>(label)};
  return button;
}

Node& Card(Node& form, Vec2 size) {
  Node& shadow = Child(form, "Card Shadow", MID, size, {0, -12});
  AddImage(shadow, "panel_rounded", Color::Rgba(0x0D123050), true);
  Node& card = Child(form, "Card", MID, size);
  AddImage(card, "panel_rounded", Color::Rgba(0xF6F4FFFF), true).raycastTarget = true;
  return card;
}

Node& Form(Node& root, const char* name) {
  Node& form = root.AddChild(name);
  form.Rect().SetStretch();
  form.AddComponent<Engine::CanvasGroup>();
  return form;
}

void Shield(Node& card, float y) {
  Node& badge = Child(card, "Shield", TOP, {220, 220}, {0, y});
  AddImage(badge, "button_circle", LINK_INK);
  AddImage(Child(badge, "Icon", MID, {136, 136}), "icon_privacy");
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
  Node& miniCard = Card(mini, {960, 1000});
  Shield(miniCard, -150);
  Words(Child(miniCard, "Title", TOP, {880, 110}, {0, -330}), TextKeys::CONSENT_TITLE, 66, TITLE_INK, true);
  Words(Child(miniCard, "Text", TOP, {860, 250}, {0, -510}), TextKeys::CONSENT_TEXT, 44, BODY_INK, false);
  auto& miniAgree = AgreeButton(miniCard, 260);
  Node& check = Child(*miniAgree.GetNode(), "CheckMark", {0, 0.5f}, {96, 96}, {72, 0});
  AddImage(check, "button_circle", Color::White());
  AddImage(Child(check, "Icon", MID, {64, 64}), "icon_check", AGREE_GREEN);
  check.SetActive(false);
  auto& readMore = TextButton(miniCard, "ReadMore", TextKeys::CONSENT_READ_MORE, 110, LINK_INK);
  auto& miniView = mini.AddComponent<UIGdprMiniView>();
  miniView.agreeButton = Engine::HandleOf(miniAgree);
  miniView.readMoreButton = Engine::HandleOf(readMore);
  miniView.checkMarkImage = check.GetHandle();
  miniView.agreeOnSprite = Engine::SpriteLibrary::Shared().Get("panel_rounded");

  // Full form.
  Node& full = Form(root, "FullView");
  Node& fullCard = Card(full, {960, 1560});
  Shield(fullCard, -150);
  Words(Child(fullCard, "Title", TOP, {880, 110}, {0, -330}), TextKeys::CONSENT_TITLE, 66, TITLE_INK, true);
  auto& fullText = Words(Child(fullCard, "Text", TOP, {860, 560}, {0, -680}), TextKeys::CONSENT_FULL_TEXT, 42,
                         BODY_INK, false);
  fullText.verticalAlignment = Text::VerticalAlign::Top;
  auto& privacy = TextButton(fullCard, "PrivacyPolicy", TextKeys::CONSENT_PRIVACY_POLICY, 440, LINK_INK);
  auto& fullAgree = AgreeButton(fullCard, 260);
  auto& cancel = TextButton(fullCard, "Cancel", TextKeys::CONSENT_CANCEL, 110, QUIET_INK);
  auto& fullView = full.AddComponent<UIGdprFullView>();
  fullView.agreeButton = Engine::HandleOf(fullAgree);
  fullView.cancelButton = Engine::HandleOf(cancel);
  fullView.privacyPolicyButton = Engine::HandleOf(privacy);

  auto& view = root.AddComponent<UIGdprView>();
  view.canvasGroup = Engine::HandleOf(*root.GetComponent<Engine::CanvasGroup>());
  view.miniView = &miniView;
  view.fullView = &fullView;
  miniView.canvasGroup = Engine::HandleOf(*mini.GetComponent<Engine::CanvasGroup>());
  fullView.canvasGroup = Engine::HandleOf(*full.GetComponent<Engine::CanvasGroup>());
  mini.SetActive(false);
  full.SetActive(false);
  view.SetShownImmediately(false);
  return view;
}

}  // namespace Lumivar::Prefabs
