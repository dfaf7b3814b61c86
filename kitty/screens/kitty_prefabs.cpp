/*
 * Builds the Kitty quest's views as node trees and hands each view component the handles of the
 * parts it will move, fade or fill. CreateKittyQuestView shades the canvas, then lets one builder
 * per pop-up add its tree; those builders start from PopUpRoot's hidden card and share the helpers
 * for captions, buttons, flasks and rings. Children added later are drawn over earlier ones, so
 * the order of the calls is part of the look. Parts that a story brings in later are built
 * inactive, transparent or beyond the card's edge.
 */
#include "kitty/screens/kitty_prefabs.h"

#include "engine/render/sprite.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/mask.h"
#include "engine/ui/text.h"
#include "localization/text_keys.h"
#include "localization/translatable_text.h"
#include "presentation/board/board_prefabs.h"
#include "presentation/prefab_kit.h"
#include "presentation/result_prefabs.h"
#include "sound/sound.h"

namespace Lumivar::Prefabs {

using Engine::Color;
using Engine::Node;
using Engine::Vec2;

namespace {

constexpr Color INK = Theme::KITTY_INK;
constexpr Color SHADE = Theme::KITTY_SHADE;
constexpr Color BUTTON_INK = Theme::TEXT_DARK;
constexpr Vec2 CARD_SIZE{960, 1400};
constexpr float CARD_CORNER_RADIUS = 40;
constexpr Vec2 BOTTLE_SIZE{260, 390};  // kitten_bottle.svg at 13/12

// A plain dark layer over what lies below; it takes the taps meant for it.
void Shade(Node& parent) {
  auto& image = Stretched(parent, "Shade").AddComponent<Engine::Image>();
  image.color = SHADE;
}

// Translations differ in length: a long one is drawn smaller rather than over its neighbours.
Engine::Text& Label(Node& node, const char* key, float size, Color color = INK) {
  // A null key comes from callers that write the words themselves, as the debug view does, or hand
  // the label to a component, as the progress bar does.
  return FitToBox(Words(node, key, size, color, true), true);
}

// The default width of 860 leaves a margin of 50 on either side of the 960-wide card.
Node& Caption(Node& parent, const std::string& name, const char* key, Vec2 position, Vec2 size = {860, 200}) {
  Node& node = Child(parent, name, {0.5f, 0.5f}, size, position);
  Label(node, key, 58);
  return node;
}

Engine::Button& WideButton(Node& parent, const std::string& name, const char* key, Vec2 position) {
  Node& node = Child(parent, name, {0.5f, 0.5f}, {440, 150}, position);
  auto& image = node.AddComponent<Engine::Image>();
  // Sliced, so the sprite's rounded corners keep their shape when it is stretched to 440 by 150.
  image.SetSprite("button_rounded");
  image.type = Engine::Image::Type::Sliced;
  image.color = Color::Rgba(0xFFD54AFF);
  auto& button = node.AddComponent<Engine::Button>();
  // The child's name matters: CreateKittyDebugView looks up "Text" to replace the words of a
  // button made with a null key.
  Label(Stretched(node, "Text"), key, 56, BUTTON_INK);
  return button;
}

// A round icon button (the final pop-up's skip controls).
Engine::Button& IconButton(Node& parent, const std::string& name, const char* icon, Vec2 position) {
  Node& node = Child(parent, name, {0.5f, 0.5f}, {130, 130}, position);
  auto& image = node.AddComponent<Engine::Image>();
  image.SetSprite("button_circle");
  auto& button = node.AddComponent<Engine::Button>();
  AddImage(Child(node, "Icon", {0.5f, 0.5f}, {70, 70}), icon, BUTTON_INK);
  return button;
}

// A pop-up's full-screen root: hidden, with the rounded card in the middle.
template <class P>
P& PopUpRoot(Node& screen, const std::string& name, Node*& card) {
  // Hides the pop-up while its card is still empty; the builders add the content afterwards. The
  // card comes back through the reference, because the returned component sits on the root and the
  // content belongs under the card.
  Node& root = Stretched(screen, name);
  root.AddComponent<Engine::CanvasGroup>();
  auto& popUp = root.AddComponent<P>();
  card = &Child(root, "Card", {0.5f, 0.5f}, CARD_SIZE);
  AddImage(*card, "panel_rounded", Color::Rgba(0xFFF6ECFF), true);
  popUp.SetShownImmediately(false);
  return popUp;
}

// A story whose parts slide in and out shows them through the card, as through a window: they
// enter and leave at its edge instead of crossing the dimmed game around it.
void ClipToCard(Node& card) {
  // Used where parts wait beyond the card, whose edges are 480 from its middle: the first start's
  // bottle is built at x = 1100 and the final pop-up's sleeping kitty at x = -1000, both unseen
  // until they cross the edge.
  auto& mask = card.AddComponent<Engine::Mask>();
  mask.topRadius = mask.bottomRadius = CARD_CORNER_RADIUS;
}

// Returns the group rather than the image because a pop-up pulses the ring through the group's
// alpha. The group ignores taps, so the ring never covers a button with its large square.
Engine::CanvasGroup& DottedRing(Node& parent, Vec2 position, float size) {
  Node& node = Child(parent, "DottedLine", {0.5f, 0.5f}, {size, size}, position);
  auto& group = node.AddComponent<Engine::CanvasGroup>();
  group.interactable = group.blocksRaycasts = false;
  AddImage(node, "kitty_dotted_ring", Color::Rgba(0xFF9AB6FF));
  return group;
}

// Built inactive: the pop-up switches the node on and asks for a burst when there is something to
// celebrate. The end colour has zero alpha, so a piece fades out over its 1.6 s.
Engine::ParticleEmitter& Confetti(Node& parent, Vec2 position) {
  Node& node = Child(parent, "Confetti", {0.5f, 0.5f}, {10, 10}, position);
  auto& emitter = node.AddComponent<Engine::ParticleEmitter>();
  emitter.sprite = Engine::SpriteLibrary::Shared().Get("confetti_square");
  emitter.startColor = Color::Rgba(0xFFD23AFF);
  emitter.endColor = Color::Rgba(0xFF6B9A00);
  emitter.startSize = 26;
  emitter.endSize = 16;
  emitter.speedMin = 500;
  emitter.speedMax = 1100;
  emitter.direction = 90;
  emitter.spread = 120;
  emitter.lifetime = 1.6f;
  emitter.Seed(19);
  node.SetActive(false);
  return emitter;
}

// A milk flask of the pop-ups: the Kitty flask template made into another vessel — the milk
// clipped to `inside` (insets left, right, bottom, top of the rectangle and the bottom's
// radius), `glass` drawn over it and `back` (if any) under it.
struct Vessel {
  Vec2 size;
  float left, right, bottom, top, radius;
  const char* glass;
  // Left null, MilkVessel adds no back and the milk is drawn straight over the card.
  const char* back = nullptr;
};

// The inside of a vessel, drawn under its milk: the card is nearly the milk's colour, so milk
// in clear glass would not show.
void AddGlassBack(Node& body, const char* sprite) {
  Node& back = body.AddChild("Back");
  back.Rect().SetStretch();
  // A new child goes last and would cover the milk; index 0 puts it beneath the liquid and the
  // glass.
  back.SetSiblingIndex(0);
  AddImage(back, sprite);
}

// Reshapes a finished Kitty flask instead of building one, so the pour animation and the milk's
// drawing stay those of the board's flasks. The parts are found by the template's child names: if
// one is renamed there, its step is skipped here and the vessel keeps that piece of the test tube.
UIKittyFlask& MilkVessel(Node& parent, const std::string& name, const Vessel& look, Vec2 position) {
  UIKittyFlask& flask = CreateKittyFlask(parent);
  Node& root = *flask.GetNode();
  root.SetName(name);
  root.Rect().SetFixed({0.5f, 0.5f}, look.size, position);
  if (Node* tap = root.Find("TapArea")) tap->SetActive(false);  // nothing to tap in a story
  Node& body = *flask.animTransform.Get();
  // The body is resized as well as the root, since a pour moves the body alone into the animation
  // layer, where the root's size no longer helps it.
  body.Rect().sizeDelta = look.size;
  if (Node* liquid = body.Find("Liquid")) {
    if (auto* mask = liquid->GetComponent<Engine::Mask>()) {
      // The mask cuts the milk to the vessel's inside; its insets are counted inwards from the
      // edges of the liquid's rectangle.
      mask->insetLeft = look.left;
      mask->insetRight = look.right;
      mask->insetBottom = look.bottom;
      mask->insetTop = look.top;
      mask->bottomRadius = look.radius;
    }
    // The lowest unit fills this vessel's rounded end, not the test tube's.
    flask.bottomRadius = look.radius;
    // The column of segments gets the same four insets as the mask, so the milk is laid out in the
    // very rectangle it is clipped to. With the mask alone, the lowest units would lie hidden
    // below the vessel's floor.
    if (Node* column = liquid->Find("Segments"))
      column->Rect().SetStretch(look.left, look.right, look.bottom, look.top);
    if (look.back) AddGlassBack(body, look.back);
  }
  if (Node* glass = body.Find("Glass")) glass->GetComponent<Engine::Image>()->SetSprite(look.glass);
  // Puts the mouth halfway down the top inset: 64 below its anchor for the bottle, whose inset is
  // 128, and 26 for the bowl, whose inset is 52.
  if (Node* mouth = body.Find("Mouth")) mouth->Rect().anchoredPosition = {0, -look.top * 0.5f};
  flask.setAnimTransformAsFirstSibling = false;
  return flask;
}

// Of the 260 by 390 bottle the insets leave 260 - 48 - 48 = 164 across and 390 - 33 - 128 = 229 up
// for the milk. They follow the drawing, so a new size or sprite needs new insets.
const Vessel BOTTLE{BOTTLE_SIZE, 48, 48, 33, 128, 37, "kitten_bottle", "kitten_bottle_back"};
// The milk's room here is 248 by 76, wide and shallow, with a larger bottom radius than the
// bottle's.
const Vessel BOWL{{300, 150}, 26, 26, 22, 52, 60, "kitty_bowl_front", "kitty_bowl_back"};

// Keeps the template's test-tube shape and therefore needs no insets: it is only scaled to 0.8,
// made deaf to taps and given a back that lets the milk show on the pale card.
UIKittyFlask& SmallMilkFlask(Node& parent, Vec2 position) {
  UIKittyFlask& flask = CreateKittyFlask(parent);
  flask.GetNode()->SetName("SmallFlask");
  flask.GetNode()->Rect().anchoredPosition = position;
  flask.GetNode()->Rect().localScale = {0.8f, 0.8f};
  if (Node* tap = flask.GetNode()->Find("TapArea")) tap->SetActive(false);
  AddGlassBack(*flask.animTransform.Get(), "kitty_flask_back");
  return flask;
}

// Where a flask is drawn while it pours. Builders add it after the vessels and before the buttons,
// so a moving flask passes over the vessels but never covers a button.
Node& AnimationLayer(Node& card) { return Stretched(card, "AnimationLayer"); }

UIKittyFirstStartPopUp& FirstStart(Node& screen) {
  Node* card = nullptr;
  auto& popUp = PopUpRoot<UIKittyFirstStartPopUp>(screen, "FirstStartPopUp", card);
  ClipToCard(*card);
  Node& halo = *CreateHaloLight(*card, 900).GetNode();
  halo.Rect().anchoredPosition = {0, 40};
  popUp.haloLightAnimation = Engine::HandleOf(*halo.GetComponent<UIHaloLightAnimation>());
  // Groups the kitty, the bowl and the welcome text, so the pop-up can move or hide the first half
  // of the story as one; the bottle and its caption stay outside it.
  Node& wrapper = Child(*card, "Wrapper", {0.5f, 0.5f}, {960, 900}, {0, 40});
  popUp.wrapper = wrapper.GetHandle();
  auto& kitty = CreateKitty(wrapper, "Kitty", {520, 546}, {-150, -60});
  popUp.kittySkeleton = Engine::HandleOf(kitty);
  popUp.kittyTransform = kitty.GetNode()->GetHandle();
  // An empty marker for the bowl's resting place. The bowl itself is built at the same height, 650
  // further right, with its left edge at 900 - 150 = 750, well past the card's edge at 480.
  popUp.bowlPositionTransform = Child(wrapper, "BowlPosition", {0.5f, 0.5f}, {10, 10}, {250, -250}).GetHandle();
  Node& bowl = Child(wrapper, "Bowl", {0.5f, 0.5f}, {300, 150}, {900, -250});
  AddImage(Stretched(bowl, "Back"), "kitty_bowl_back");
  AddImage(Stretched(bowl, "Front"), "kitty_bowl_front");
  popUp.bowlTransform = bowl.GetHandle();
  Node& welcome = Child(wrapper, "WelcomeText", {0.5f, 0.5f}, {620, 220}, {100, 330});
  AddImage(welcome, "panel_rounded", Color::White(), true);
  Label(Child(welcome, "Text", {0.5f, 0.5f}, {560, 180}), TextKeys::KITTY_WELCOME_TEXT, 54);
  popUp.welcomeTextContainer = welcome.GetHandle();
  Node& bottle = Child(*card, "Bottle", {0.5f, 0.5f}, BOTTLE_SIZE * 1.2f, {1100, 90});
  AddImage(bottle, "kitten_bottle");
  popUp.bottleTransform = bottle.GetHandle();
  // The ring is a child of the bottle, not of the card, and so travels in with it.
  popUp.dottedLineCanvasGroup = Engine::HandleOf(DottedRing(bottle, {0, 0}, 620));
  // Three lines in a long language end well above the OK button: the box stops short of it.
  Node& bottleText = Caption(*card, "BottleText", TextKeys::KITTY_BOTTLE_TEXT, {0, -405}, {860, 190});
  popUp.bottleTextContainer = bottleText.GetHandle();
  // The caption's box ends at -405 - 95 = -500 and the button begins at -600 + 75 = -525, which
  // leaves 25 between them. Moving or enlarging either one eats into that gap.
  popUp.okButton = Engine::HandleOf(WideButton(*card, "OkButton", TextKeys::BUTTON_OK, {0, -600}));
  return popUp;
}

// Shared by the two stories that need only a caption and a kitty, with the class of the pop-up as
// the parameter.
template <class P>
P& KittyStory(Node& screen, const std::string& name, const char* textKey, bool withOk) {
  Node* card = nullptr;
  auto& popUp = PopUpRoot<P>(screen, name, card);
  Node& halo = *CreateHaloLight(*card, 900).GetNode();
  halo.Rect().anchoredPosition = {0, 60};
  // The pop-up gets no handle to this halo, so it is switched on here for good and is seen
  // whenever the pop-up is.
  halo.GetComponent<UIHaloLightAnimation>()->SetShownImmediately(true);
  Caption(*card, "Text", textKey, {0, 520}, {860, 240});
  popUp.kittySkeleton = Engine::HandleOf(CreateKitty(*card, "Kitty", {620, 651}, {0, -40}));
  // Without the button popUp.okButton stays empty; the class used with false must not rely on it.
  if (withOk) popUp.okButton = Engine::HandleOf(WideButton(*card, "OkButton", TextKeys::BUTTON_OK, {0, -580}));
  return popUp;
}

UIKittyBottleFillingPopUp& BottleFilling(Node& screen) {
  Node* card = nullptr;
  auto& popUp = PopUpRoot<UIKittyBottleFillingPopUp>(screen, "BottleFillingPopUp", card);
  Node& halo = *CreateHaloLight(*card, 900).GetNode();
  // The bottle is the story: it stands in the card's middle, as on the first start, so its
  // light's rays end inside the card.
  halo.Rect().anchoredPosition = {0, -40};
  popUp.haloLightAnimation = Engine::HandleOf(*halo.GetComponent<UIHaloLightAnimation>());
  Caption(*card, "Text", TextKeys::KITTY_BOTTLE_FILLING_TEXT, {0, 540});
  popUp.dottedLineCanvasGroup = Engine::HandleOf(DottedRing(*card, {0, -40}, 600));
  // The pop-up's fields hold the base UIFlask, hence the explicit type: HandleOf would otherwise
  // make a handle of the Kitty flask's own class.
  popUp.bottleFlask = Engine::HandleOf<UIFlask>(MilkVessel(*card, "Bottle", BOTTLE, {0, -40}));
  popUp.fromFlask = Engine::HandleOf<UIFlask>(SmallMilkFlask(*card, {-330, 160}));
  popUp.confettiParticle = Engine::HandleOf(Confetti(*card, {0, 200}));
  popUp.animationViewParent = AnimationLayer(*card).GetHandle();
  Engine::Button& next = WideButton(*card, "NextButton", TextKeys::BUTTON_NEXT, {0, -580});
  // One button is held twice: as okButton for its tap and as the node nextButton, which the pop-up
  // switches on when the pour has ended and off again when it hides.
  popUp.okButton = Engine::HandleOf(next);
  popUp.nextButton = next.GetNode()->GetHandle();
  next.GetNode()->SetActive(false);
  return popUp;
}

// Holds all the scenes of the ending in one card. They overlap in place, so the pop-up has to
// switch, fade or slide its parts in turn; nothing here decides that order.
UIKittyFinalPopUp& Final(Node& screen) {
  Node* card = nullptr;
  auto& popUp = PopUpRoot<UIKittyFinalPopUp>(screen, "FinalPopUp", card);
  ClipToCard(*card);
  Node& halo = *CreateHaloLight(*card, 900).GetNode();
  halo.Rect().anchoredPosition = {0, 60};
  popUp.haloLightAnimation = Engine::HandleOf(*halo.GetComponent<UIHaloLightAnimation>());
  const char* captions[] = {TextKeys::KITTY_FINAL_POPUP_1, TextKeys::KITTY_FINAL_POPUP_2, TextKeys::KITTY_FINAL_POPUP_3,
                            TextKeys::KITTY_FINAL_POPUP_4};
  // Runs parallel to captions: entry i receives the panel that shows caption i, so both lists must
  // keep the same order and length.
  Engine::Handle<Node>* panels[] = {&popUp.popUp1, &popUp.popUp2, &popUp.popUp3, &popUp.popUp4};
  for (int i = 0; i < 4; ++i) {
    // The four panels share one box at the top of the card and start inactive; two active at once
    // would print over each other. Names count from 1, so index 0 becomes "Caption 1".
    Node& panel = Caption(*card, "Caption " + std::to_string(i + 1), captions[i], {0, 540}, {860, 240});
    panel.SetActive(false);
    *panels[i] = panel.GetHandle();
  }
  popUp.particle = Engine::HandleOf(Confetti(*card, {0, 260}));
  popUp.dottedLineCanvasGroup = Engine::HandleOf(DottedRing(*card, {0, 80}, 600));
  auto& finalBottle = MilkVessel(*card, "FinalBottle", BOTTLE, {0, 80});
  popUp.finalBottleFlask = Engine::HandleOf<UIFlask>(finalBottle);
  popUp.finalBottleFlaskView = finalBottle.GetNode()->GetHandle();
  // Stands exactly on the final bottle and is drawn over it, being added later. Each has its own
  // flask, so the two can hold different amounts.
  popUp.fillingBottleFlask = Engine::HandleOf<UIFlask>(MilkVessel(*card, "FillingBottle", BOTTLE, {0, 80}));
  popUp.fromFlask = Engine::HandleOf<UIFlask>(SmallMilkFlask(*card, {-320, 280}));
  auto& bowl = MilkVessel(*card, "Bowl", BOWL, {170, -400});
  // On the body, which a pour carries into the animation layer: the bowl stays unseen there
  // until the fake bowl has brought it.
  auto& bowlGroup = bowl.animTransform->AddComponent<Engine::CanvasGroup>();
  bowlGroup.interactable = bowlGroup.blocksRaycasts = false;
  bowlGroup.alpha = 0;
  popUp.bowlFlask = Engine::HandleOf<UIFlask>(bowl);
  popUp.bowlFlaskCanvasGroup = Engine::HandleOf(bowlGroup);
  // MilkVessel has given "Glass" the bowl's front sprite, so this is the front wall, apart from
  // the back and the milk. The child must exist: the result of Find is used unchecked.
  popUp.bowlFrontView = bowl.animTransform->Find("Glass")->GetHandle();
  // Matches the milk bowl in size and height, so it can take its place unnoticed once it has slid
  // from x = -900 to the bowl's x = 170.
  Node& fake = Child(*card, "FakeBowl", {0.5f, 0.5f}, {300, 150}, {-900, -400});
  AddImage(Stretched(fake, "Back"), "kitty_bowl_back");
  AddImage(Stretched(fake, "Front"), "kitty_bowl_front");
  popUp.fakeBowl = fake.GetHandle();
  popUp.bowlKittySkeleton = Engine::HandleOf(CreateKitty(*card, "BowlKitty", {520, 546}, {-150, -300}));
  popUp.sleepKittySkeleton = Engine::HandleOf(CreateKitty(*card, "SleepKitty", {600, 630}, {-1000, -120}));
  // A marker in the middle of the card, level with the sleeping kitty, which is built 1000 to its
  // left.
  popUp.sleepKittyPosition = Child(*card, "SleepKittyPosition", {0.5f, 0.5f}, {10, 10}, {0, -120}).GetHandle();
  popUp.animationViewParent = AnimationLayer(*card).GetHandle();
  for (auto [handle, name] :
       {std::pair{&popUp.skipThirdButton, "SkipThird"}, std::pair{&popUp.skipFourthButton, "SkipFourth"}}) {
    // Both skip buttons occupy the same spot, so only one may be active at a time. Their right
    // edge, 370 + 65 = 435, stays inside the card's 480; the card's mask would cut off the rest.
    Engine::Button& skip = IconButton(*card, name, "icon_next", {370, -600});
    skip.GetNode()->SetActive(false);
    *handle = Engine::HandleOf(skip);
  }
  return popUp;
}

UIKittyProgressPopUp& Progress(Node& screen) {
  Node* card = nullptr;
  auto& popUp = PopUpRoot<UIKittyProgressPopUp>(screen, "ProgressPopUp", card);
  Caption(*card, "Text", TextKeys::KITTY_PROGRESS_TEXT, {0, 540}, {860, 240});
  popUp.kittySkeleton = Engine::HandleOf(CreateKitty(*card, "Kitty", {520, 546}, {-190, -60}));
  popUp.bottleFlask = Engine::HandleOf<UIFlask>(MilkVessel(*card, "Bottle", BOTTLE, {250, 20}));
  popUp.flaskLayer = AnimationLayer(*card).GetHandle();
  popUp.okButton = Engine::HandleOf(WideButton(*card, "OkButton", TextKeys::BUTTON_OK, {0, -580}));
  // The bounds are inclusive and cover 0 to 10 without gap or overlap: 3 is still sad, 4 is not so
  // sad, 8 is glad. CreateKittyProgressBar splits its icons the same way, so change both together
  // or the face on the bar will disagree with the kitty.
  popUp.animations = {{0, 3, "mood_sad", Sound::KITTY_PROGRESS_BOTTLE_MEOW},
                      {4, 7, "mood_not_so_sad", Sound::KITTY_PROGRESS_BOTTLE_NOT_SO_SAD_MEOW},
                      {8, 10, "mood_glad", Sound::KITTY_PROGRESS_BOTTLE_MEOW}};
  return popUp;
}

UIKittyTodayCompletedPopUp& TodayCompleted(Node& screen) {
  Node* card = nullptr;
  auto& popUp = PopUpRoot<UIKittyTodayCompletedPopUp>(screen, "TodayCompletedPopUp", card);
  Caption(*card, "Title", TextKeys::KITTY_TODAY_COMPLETED_TITLE, {0, 560}, {860, 200});
  popUp.kittySkeleton = Engine::HandleOf(CreateKitty(*card, "Kitty", {600, 630}, {0, 60}));
  // Built without a key, as the sentence carries a countdown and is written through
  // descriptionText. The box ends at -360 - 120 = -480, and the button begins at -505.
  Node& description = Child(*card, "Description", {0.5f, 0.5f}, {860, 240}, {0, -360});
  // The countdown's sentence may take three lines in a long language: it shrinks further.
  popUp.descriptionText = Engine::HandleOf(FitToBox(Label(description, nullptr, 58), true, 24.0f / 58));
  popUp.okButton = Engine::HandleOf(WideButton(*card, "OkButton", TextKeys::BUTTON_OK, {0, -580}));
  return popUp;
}

}  // namespace

// Sizes passed in keep a height of 1.05 times the width, as in 520 by 546 or 600 by 630; 250 by
// 262 is rounded. Another ratio would leave part of the box unused.
Engine::SkeletonAnimation& CreateKitty(Node& parent, const std::string& name, Vec2 size, Vec2 position) {
  Node& node = Child(parent, name, {0.5f, 0.5f}, size, position);
  auto& kitty = node.AddComponent<Engine::SkeletonAnimation>();
  kitty.SetData(Engine::SkeletonLibrary::Shared().Get(KITTY_SKELETON));
  node.SetActive(false);
  return kitty;
}

UIKittyQuestButton& CreateKittyQuestButton(Node& gameScreen) {
  Node& root = Child(gameScreen, "KittyButton", {0, 0}, {250, 262}, {150, 220});
  root.AddComponent<Engine::CanvasGroup>();
  auto& tap = root.AddComponent<Engine::Image>();
  // Draws nothing, but gives the button an area of 250 by 262 to be tapped; the visible parts are
  // children.
  tap.color = Color::Clear();
  auto& button = root.AddComponent<UIKittyQuestButton>();
  button.button = Engine::HandleOf(root.AddComponent<Engine::Button>());
  // The button's only image is clear, so a press effect on it would have nothing to show.
  button.button->transition = Engine::Button::Transition::None;
  button.kittySkeleton = Engine::HandleOf(CreateKitty(root, "Kitty", {250, 262}));
  Node& icon = Child(root, "StandartGameIcon", {0.5f, 0.5f}, {170, 170});
  // The icon lies over the middle of the tap area; letting taps through keeps the whole area with
  // the root's button.
  icon.AddComponent<Engine::CanvasGroup>().blocksRaycasts = false;
  AddImage(icon, "button_circle");
  AddImage(Child(icon, "Icon", {0.5f, 0.5f}, {110, 110}), "icon_classic_game");
  button.standartGameIcon = Engine::HandleOf(*icon.GetComponent<Engine::CanvasGroup>());
  Node& finger = Child(root, "Finger", {0.5f, 1}, {110, 143}, {30, 110});
  finger.Rect().rotation = 200;
  auto& fingerGroup = finger.AddComponent<Engine::CanvasGroup>();
  // The finger points at the button and must not take the tap it asks for.
  fingerGroup.interactable = fingerGroup.blocksRaycasts = false;
  AddImage(finger, "tutorial_finger");
  button.fingerHit = Engine::HandleOf(fingerGroup);
  // Comes last, when the kitty, the icon and the finger are all wired.
  button.SetHidden();
  return button;
}

UIKittyQuestProgressBar& CreateKittyProgressBar(Node& kittyBoard) {
  Node& root = Child(kittyBoard, "ProgressBar", {0.5f, 1}, {560, 110}, {20, -190});
  auto& bar = root.AddComponent<UIKittyQuestProgressBar>();
  auto& back = root.AddComponent<Engine::Image>();
  back.SetSprite("button_rounded");
  back.type = Engine::Image::Type::Sliced;
  back.color = Color::Rgba(0xFFFFFFE0);
  bar.button = Engine::HandleOf(root.AddComponent<Engine::Button>());
  Node& track = Child(root, "Track", {0.5f, 0.5f}, {380, 44}, {30, 0});
  AddImage(track, "button_rounded", Color::Rgba(0xF3D9E2FF), true).pixelsPerUnitMultiplier = 0.35f;
  Node& fill = track.AddChild("Fill");
  fill.Rect().SetStretch();
  AddImage(fill, "button_rounded", Color::Rgba(0xFF8FB0FF), true).pixelsPerUnitMultiplier = 0.35f;
  auto& slider = track.AddComponent<Engine::Slider>();
  slider.fillRect = fill.GetHandle();
  // The slider only displays progress: it cannot be dragged, and taps are meant for the button on
  // the bar's root.
  slider.interactable = false;
  // Equals the ten levels of a day and the upper bound of the last icon range below; the three
  // have to change together.
  slider.maxValue = 10;
  bar.slider = Engine::HandleOf(slider);
  Node& text = Child(track, "Value", {0.5f, 0.5f}, {380, 60});
  bar.valueText = Engine::HandleOf(Label(text, nullptr, 44, Color::Rgba(0x7A2E4AFF)));
  // At 130 high on a bar of 110, the icon stands out by 10 above and below.
  Node& icon = Child(root, "Icon", {0, 0.5f}, {130, 130}, {40, 0});
  bar.iconImage = Engine::HandleOf(AddImage(icon, "kitty_icon_sad"));
  bar.icons = {{0, 3, "kitty_icon_sad"}, {4, 7, "kitty_icon_neutral"}, {8, 10, "kitty_icon_happy"}};
  return bar;
}

UIKittyQuestView& CreateKittyQuestView(Node& canvas) {
  Node& root = Stretched(canvas, "KittyQuest");
  root.AddComponent<Engine::CanvasGroup>();
  auto& view = root.AddComponent<UIKittyQuestView>();
  // Added before the pop-ups, so it darkens the game behind them and not the cards.
  Shade(root);
  // The view keeps plain pointers to its pop-ups, not handles; they are children of its own root
  // and must stay there as long as the view uses them.
  view.firstStartPopUp = &FirstStart(root);
  view.threeDaysInactivePopUp = &KittyStory<UIKittyThreeDaysInactivePopUp>(
      root, "ThreeDaysInactivePopUp", TextKeys::KITTY_THREE_DAYS_INACTIVE_TEXT, true);
  view.fourDaysActivePopUp = &KittyStory<UIKittyFourDaysActivePopUp>(root, "FourDaysActivePopUp",
                                                                     TextKeys::KITTY_FOUR_DAYS_ACTIVE_TEXT, false);
  view.bottleFillingPopUp = &BottleFilling(root);
  view.finalPopUp = &Final(root);
  view.progressPopUp = &Progress(root);
  view.todayCompletedPopUp = &TodayCompleted(root);
  view.SetShownImmediately(false);
  return view;
}

KittyDebugView& CreateKittyDebugView(Node& canvas) {
  Node& root = Stretched(canvas, "KittyDebug");
  root.AddComponent<Engine::CanvasGroup>();
  auto& view = root.AddComponent<KittyDebugView>();
  Shade(root);
  Node& panel = Child(root, "Panel", {0.5f, 0.5f}, {860, 700});
  AddImage(panel, "panel_rounded", Color::White(), true);
  Label(Child(panel, "Title", {0.5f, 1}, {760, 100}, {0, -90}), nullptr, 60).SetText("Kitty level");
  Node& field = Child(panel, "Level", {0.5f, 0.5f}, {300, 120}, {0, 60});
  // Despite the field's name this is a plain label: the number is changed with the two buttons
  // beside it, not typed.
  view.levelIndexInputField = Engine::HandleOf(Label(field, nullptr, 80));
  view.levelIndexInputField->SetText("1");
  view.lessButton = Engine::HandleOf(IconButton(panel, "Less", "icon_undo", {-260, 60}));
  view.moreButton = Engine::HandleOf(IconButton(panel, "More", "icon_next", {260, 60}));
  // WideButton was given no key, so the plain words are written into its "Text" child before the
  // handle is returned.
  auto text = [](Engine::Button& button, const char* label) {
    button.GetNode()->Find("Text")->GetComponent<Engine::Text>()->SetText(label);
    return Engine::HandleOf(button);
  };
  view.loadButton = text(WideButton(panel, "Load", nullptr, {-200, -200}), "Load");
  view.closeButton = text(WideButton(panel, "Close", nullptr, {200, -200}), "Close");
  view.openMenuButton = Child(root, "OpenButton", {1, 1}, {10, 10}).GetHandle();
  view.SetShownImmediately(false);
  return view;
}

}  // namespace Lumivar::Prefabs
