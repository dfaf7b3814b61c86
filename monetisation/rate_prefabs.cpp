#include "monetisation/rate_prefabs.h"

#include <string>

#include "engine/render/font.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "localization/text_keys.h"
#include "localization/translatable_text.h"
#include "presentation/result_prefabs.h"

namespace Lumivar::Prefabs {

using Engine::Color;
using Engine::Image;
using Engine::Node;
using Engine::Text;
using Engine::Vec2;

namespace {

constexpr Vec2 MID{0.5f, 0.5f};
const Color TITLE_INK = Color::Rgba(0x2B2F4AFF);
const Color BODY_INK = Color::Rgba(0x5E6385FF);

Node& Place(Node& parent, const std::string& name, Vec2 size, Vec2 position, Vec2 anchor = MID) {
  Node& node = parent.AddChild(name);
  node.Rect().SetFixed(anchor, size, position);
  return node;
}

Image& Picture(Node& node, const std::string& sprite, Color color = Color::White(), bool sliced = false) {
  auto& image = node.AddComponent<Image>();
  image.SetSprite(sprite);
  image.color = color;
  image.raycastTarget = false;
  if (sliced) image.type = Image::Type::Sliced;
  return image;
}

Text& Words(Node& node, const char* key, float size, Color color, bool bold) {
  auto& text = node.AddComponent<Text>();
  text.fontSize = size;
  text.color = color;
  text.raycastTarget = false;
  if (auto font = Engine::Font::Default(bold)) text.SetFont(font);
  if (key) node.AddComponent<TranslatableText>(key);
  return text;
}

// A wide green button with a translated label.
MultiImageButton& WideButton(Node& parent, const std::string& name, const char* key, Vec2 position) {
  Node& node = Place(parent, name, {460, 140}, position);
  auto& plate = Picture(node, "button_rounded", Color::Rgba(0x52C46BFF), true);
  plate.raycastTarget = true;
  Node& label = Place(node, "Label", {420, 110}, {0, 4});
  auto& text = Words(label, key, 54, Color::White(), true);
  auto& button = node.AddComponent<MultiImageButton>();
  button.targetGraphic = Engine::HandleOf<Engine::Graphic>(plate);
  button.m_graphics = {Engine::HandleOf<Engine::Graphic>(plate), Engine::HandleOf<Engine::Graphic>(text)};
  return button;
}

}  // namespace

UIRateView& CreateRateView(Node& parent) {
  Node& root = parent.AddChild("RateView");
  root.Rect().SetStretch();
  auto& group = root.AddComponent<Engine::CanvasGroup>();
  group.alpha = 0;
  group.interactable = false;
  group.blocksRaycasts = false;
  Node& veil = root.AddChild("Veil");
  veil.Rect().SetStretch();
  veil.AddComponent<Image>().color = Color::Rgba(0x0A0E2AB8);

  Node& shadow = Place(root, "Card Shadow", {940, 860}, {0, -12});
  Picture(shadow, "panel_rounded", Color::Rgba(0x0D123050), true);
  Node& card = Place(root, "Card", {940, 860}, {0, 0});
  Picture(card, "panel_rounded", Color::Rgba(0xF6F4FFFF), true).raycastTarget = true;
  Node& hero = Place(card, "Hero", {300, 300}, {0, -160}, {0.5f, 1});
  CreateHaloLight(hero, 300);
  Node& heart = Place(hero, "Heart", {190, 190}, {0, 0});
  Picture(heart, "icon_heart");

  Node& close = Place(card, "CloseButton", {110, 110}, {-20, -20}, {1, 1});
  auto& closePlate = Picture(close, "button_circle", Color::Rgba(0xFF5A6EFF));
  closePlate.raycastTarget = true;
  Node& cross = Place(close, "Icon", {68, 68}, {0, 0});
  Picture(cross, "icon_close");
  auto& closeButton = close.AddComponent<Engine::Button>();

  // Stars.
  Node& rate = Place(card, "RateUsView", {900, 600}, {0, -80});
  Node& title = Place(rate, "Title", {860, 100}, {0, 120});
  Words(title, TextKeys::RATE_US_TITLE, 66, TITLE_INK, true);
  Node& hint = Place(rate, "Text", {860, 80}, {0, 40});
  Words(hint, TextKeys::RATE_US_TEXT, 44, BODY_INK, false);
  std::vector<Engine::Handle<NotifyButton>> stars;
  for (int i = 0; i < 5; ++i) {
    Node& star = Place(rate, "Star " + std::to_string(i + 1), {150, 150}, {(i - 2) * 165.0f, -120});
    auto& image = Picture(star, "icon_star_empty");
    image.raycastTarget = true;
    auto& button = star.AddComponent<NotifyButton>();
    button.targetGraphic = Engine::HandleOf<Engine::Graphic>(image);
    button.m_graphics = {Engine::HandleOf<Engine::Graphic>(image)};
    button.targetImage = Engine::HandleOf(image);
    button.notifySprite = Engine::SpriteLibrary::Shared().Get("icon_star");
    stars.push_back(Engine::HandleOf(button));
  }

  // Feedback form.
  Node& feedback = Place(card, "FeedbackView", {900, 600}, {0, -80});
  Node& feedbackTitle = Place(feedback, "Title", {860, 100}, {0, 150});
  Words(feedbackTitle, TextKeys::RATE_US_FEEDBACK_TITLE, 58, TITLE_INK, true);
  Node& outline = Place(feedback, "InputOutline", {810, 210}, {0, 0});
  Picture(outline, "panel_rounded", Color::Rgba(0xCFCAE6FF), true);
  Node& box = Place(feedback, "InputField", {800, 200}, {0, 0});
  Picture(box, "panel_rounded", Color::White(), true).raycastTarget = true;
  Node& typed = Place(box, "Text", {740, 170}, {0, 0});
  auto& typedText = Words(typed, nullptr, 42, TITLE_INK, false);
  typedText.alignment = Engine::TextAlign::Left;
  Node& placeholder = Place(box, "Placeholder", {740, 170}, {0, 0});
  auto& placeholderText = Words(placeholder, TextKeys::RATE_US_FEEDBACK_HINT, 42, Color::Rgba(0xA7ABC4FF), false);
  placeholderText.alignment = Engine::TextAlign::Left;
  auto& field = box.AddComponent<FeedbackInputField>();
  field.textComponent = Engine::HandleOf(typedText);
  field.placeholder = Engine::HandleOf(placeholderText);
  auto& send = WideButton(feedback, "SendButton", TextKeys::RATE_US_SEND, {0, -190});
  feedback.SetActive(false);

  // Thank-you panel.
  Node& thanks = Place(card, "ThanksView", {900, 600}, {0, -80});
  Node& check = Place(thanks, "Check", {150, 150}, {0, 90});
  Picture(check, "button_circle", Color::Rgba(0x52C46BFF));
  Node& mark = Place(check, "Mark", {96, 96}, {0, 0});
  Picture(mark, "icon_check");
  Node& thanksText = Place(thanks, "Text", {820, 160}, {0, -90});
  Words(thanksText, TextKeys::RATE_US_THANKS, 56, TITLE_INK, true);
  thanks.SetActive(false);

  auto& view = root.AddComponent<UIRateView>();
  view.canvasGroup = Engine::HandleOf(group);
  view.rateUsView = rate.GetHandle();
  view.starButtons = std::move(stars);
  view.feedbackView = feedback.GetHandle();
  view.feedbackInputField = Engine::HandleOf(field);
  view.feedbackSendButton = Engine::HandleOf<Engine::Button>(send);
  view.thanksView = thanks.GetHandle();
  view.closeButton = Engine::HandleOf(closeButton);
  view.SetShownImmediately(false);  // built hidden: nothing is shown until asked
  return view;
}

}  // namespace Lumivar::Prefabs
