/*
 * Builds the node tree of the rate screen in code and hands its parts to a UIRateView. Three
 * panels, for the stars, the feedback form and the thanks, occupy the same area of one card, so at
 * most one should be active; the view switches between them. The view reaches the widgets through
 * the handles assigned at the end, and a handle left out there means a button that does nothing or
 * a panel that is not switched.
 */
#include "monetisation/rate_prefabs.h"

#include <string>

#include "engine/render/font.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "localization/text_keys.h"
#include "localization/translatable_text.h"
#include "presentation/prefab_kit.h"
#include "presentation/result_prefabs.h"

namespace Lumivar::Prefabs {

using Engine::Color;
using Engine::Image;
using Engine::Node;
using Engine::Text;
using Engine::Vec2;

namespace {

using Theme::BODY_INK;
using Theme::TITLE_INK;

// Rate-us labels shrink to fit their boxes on one line: translations run long here.
Text& FittedWords(Node& node, const char* key, float size, Color color, bool bold) {
  return FitToBox(Words(node, key, size, color, bold), false);
}

// A wide green button with a translated label.
MultiImageButton& WideButton(Node& parent, const std::string& name, const char* key, Vec2 position) {
  // The plate is what receives the tap. Plate and label are both listed in m_graphics, so the
  // button treats them as one.
  Node& node = Child(parent, name, CENTRE, {460, 140}, position);
  auto& plate = AddImage(node, "button_rounded", Theme::GREEN, true);
  plate.raycastTarget = true;
  Node& label = Child(node, "Label", CENTRE, {420, 110}, {0, 4});
  auto& text = DisplayFace(FittedWords(label, key, 54, Color::White(), true));
  auto& button = node.AddComponent<MultiImageButton>();
  button.targetGraphic = Engine::HandleOf<Engine::Graphic>(plate);
  button.m_graphics = {Engine::HandleOf<Engine::Graphic>(plate), Engine::HandleOf<Engine::Graphic>(text)};
  return button;
}

}  // namespace

// The caller gets a reference to the finished view, whose node hangs under the parent. The review
// service is not set here; without SetReviewService a high rating just logs an error.
UIRateView& CreateRateView(Node& parent) {
  Node& root = parent.AddChild("RateView");
  root.Rect().SetStretch();
  auto& group = root.AddComponent<Engine::CanvasGroup>();
  // Transparent, not interactable and letting raycasts through: the hidden screen covers its whole
  // parent and would otherwise take the taps meant for what lies beneath.
  group.alpha = 0;
  group.interactable = false;
  group.blocksRaycasts = false;
  Node& veil = root.AddChild("Veil");
  veil.Rect().SetStretch();
  veil.AddComponent<Image>().color = Color::Rgba(0x0A0E2AB8);

  // Added before the card so that it is drawn behind it, and shifted 12 units down so that its
  // lower edge shows.
  Node& shadow = Child(root, "Card Shadow", CENTRE, {940, 860}, {0, -12});
  AddImage(shadow, "panel_rounded", Theme::CARD_SHADOW, true);
  Node& card = Child(root, "Card", CENTRE, {940, 860}, {0, 0});
  // The card takes raycasts itself, so a tap between its buttons stops here.
  AddImage(card, "panel_rounded", Theme::CARD, true).raycastTarget = true;
  Node& hero = Child(card, "Hero", {0.5f, 1}, {300, 300}, {0, -160});
  CreateHaloLight(hero, 300);
  Node& heart = Child(hero, "Heart", CENTRE, {190, 190}, {0, 0});
  AddImage(heart, "icon_heart");

  Node& close = Child(card, "CloseButton", {1, 1}, {110, 110}, {-20, -20});
  auto& closePlate = AddImage(close, "button_circle", Theme::CLOSE_RED);
  closePlate.raycastTarget = true;
  Node& cross = Child(close, "Icon", CENTRE, {68, 68}, {0, 0});
  AddImage(cross, "icon_close");
  auto& closeButton = close.AddComponent<Engine::Button>();

  // Stars.
  Node& rate = Child(card, "RateUsView", CENTRE, {900, 600}, {0, -80});
  Node& title = Child(rate, "Title", CENTRE, {860, 100}, {0, 120});
  DisplayFace(FittedWords(title, TextKeys::RATE_US_TITLE, 66, TITLE_INK, true));
  Node& hint = Child(rate, "Text", CENTRE, {860, 80}, {0, 40});
  FittedWords(hint, TextKeys::RATE_US_TEXT, 44, BODY_INK, false);
  // The position in this list is the rating: the view takes index 0 as one star and index 4 as
  // five, so the stars have to be pushed from left to right.
  std::vector<Engine::Handle<NotifyButton>> stars;
  for (int i = 0; i < 5; ++i) {
    // Centres the row: i from 0 to 4 gives x of -330, -165, 0, 165 and 330. Stars 150 wide at
    // steps of 165 leave gaps of 15.
    Node& star = Child(rate, "Star " + std::to_string(i + 1), CENTRE, {150, 150}, {(i - 2) * 165.0f, -120});
    auto& image = AddImage(star, "icon_star_empty");
    image.raycastTarget = true;
    auto& button = star.AddComponent<NotifyButton>();
    button.targetGraphic = Engine::HandleOf<Engine::Graphic>(image);
    button.m_graphics = {Engine::HandleOf<Engine::Graphic>(image)};
    button.targetImage = Engine::HandleOf(image);
    // The star starts as the empty picture; this is the full one for its lit state, which the view
    // sets with SetIsOn.
    button.notifySprite = Engine::SpriteLibrary::Shared().Get("icon_star");
    stars.push_back(Engine::HandleOf(button));
  }

  // Feedback form.
  Node& feedback = Child(card, "FeedbackView", CENTRE, {900, 600}, {0, -80});
  Node& feedbackTitle = Child(feedback, "Title", CENTRE, {860, 100}, {0, 150});
  DisplayFace(FittedWords(feedbackTitle, TextKeys::RATE_US_FEEDBACK_TITLE, 58, TITLE_INK, true));
  // Ten units larger than the box in both directions and added before it, so it shows as a rim 5
  // units wide.
  Node& outline = Child(feedback, "InputOutline", CENTRE, {810, 210}, {0, 0});
  AddImage(outline, "panel_rounded", Color::Rgba(0xCFCAE6FF), true);
  Node& box = Child(feedback, "InputField", CENTRE, {800, 200}, {0, 0});
  // The box must take raycasts, since the input field sits on this node and gains focus from a
  // tap.
  AddImage(box, "panel_rounded", Color::White(), true).raycastTarget = true;
  Node& typed = Child(box, "Text", CENTRE, {740, 170}, {0, 0});
  // No translation key: these words come from the player.
  auto& typedText = FittedWords(typed, nullptr, 42, TITLE_INK, false);
  typedText.alignment = Engine::TextAlign::Left;
  typedText.bestFit = false;  // the player's own words wrap at their size
  typedText.wrap = true;
  // Same size and place as the typed text, so the hint stands where the typing will appear.
  Node& placeholder = Child(box, "Placeholder", CENTRE, {740, 170}, {0, 0});
  auto& placeholderText = FittedWords(placeholder, TextKeys::RATE_US_FEEDBACK_HINT, 42, Color::Rgba(0xA7ABC4FF), false);
  placeholderText.alignment = Engine::TextAlign::Left;
  auto& field = box.AddComponent<FeedbackInputField>();
  field.textComponent = Engine::HandleOf(typedText);
  field.placeholder = Engine::HandleOf(placeholderText);
  auto& send = WideButton(feedback, "SendButton", TextKeys::RATE_US_SEND, {0, -190});
  // Inactive from the start, because it lies exactly over the star panel.
  feedback.SetActive(false);

  // Thank-you panel.
  Node& thanks = Child(card, "ThanksView", CENTRE, {900, 600}, {0, -80});
  Node& check = Child(thanks, "Check", CENTRE, {150, 150}, {0, 90});
  AddImage(check, "button_circle", Theme::GREEN);
  Node& mark = Child(check, "Mark", CENTRE, {96, 96}, {0, 0});
  AddImage(mark, "icon_check");
  Node& thanksText = Child(thanks, "Text", CENTRE, {820, 160}, {0, -90});
  // The fitted label is made for one line; wrapping is switched back on because this box is tall
  // enough for a longer sentence.
  DisplayFace(FittedWords(thanksText, TextKeys::RATE_US_THANKS, 56, TITLE_INK, true)).wrap = true;
  thanks.SetActive(false);

  // Added once the widgets exist. Its OnStart attaches the click handlers through these handles,
  // so they have to be filled in before the view starts.
  auto& view = root.AddComponent<UIRateView>();
  view.canvasGroup = Engine::HandleOf(group);
  view.rateUsView = rate.GetHandle();
  // The list is moved out and must not be used below this line.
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
