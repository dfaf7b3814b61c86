/*
 * Builds the node trees of the achievement card, the profile panel, the full-screen achievement
 * view and the pop-up, then stores handles to their parts in a component added once those parts
 * exist. CreateAchievementItem serves two callers: the profile's item template and the pop-up,
 * which reshapes the card by finding its parts by node name, so renaming a node here can break
 * another function. The three views start from HiddenRoot and end with SetShownImmediately(false),
 * after their handles are set.
 */
#include "achievements/screens/achievement_screen_prefabs.h"

#include <string>

#include "engine/render/font.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/mask.h"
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

constexpr Color INK = Theme::TITLE_INK;
using Theme::MUTED_INK;
using Theme::VIOLET;

// The text starts without words: a view component fills it later, or AddLabel attaches a
// translation key. The false given to FitToBox is the one-line choice; the pop-up passes true for
// its two-line description.
Text& AddText(Node& node, float size, Color color, bool bold, Engine::TextAlign align = Engine::TextAlign::Center) {
  auto& text = Words(node, nullptr, size, color, bold);
  text.alignment = align;
  return FitToBox(text, false);
}

Text& AddLabel(Node& node, const char* key, float size, Color color, bool bold) {
  auto& text = AddText(node, size, color, bold);
  node.AddComponent<TranslatableText>(key);
  return text;
}

// The three settings belong together: alpha hides the tree, the other two close it to taps. The
// view builders fetch this same group from the root and hand it to their view component.
void HiddenGroup(Node& node) {
  auto& group = node.AddComponent<Engine::CanvasGroup>();
  group.alpha = 0;
  group.interactable = false;
  group.blocksRaycasts = false;
}

// Declared early because HiddenRoot calls it before its definition.
void Veil(Node& root, std::uint32_t rgba);

// A full-screen view root, built hidden, with a dark veil when `veil` is not transparent.
Node& HiddenRoot(Node& parent, const std::string& name, std::uint32_t veil = 0) {
  Node& root = parent.AddChild(name);
  root.Rect().SetStretch();
  HiddenGroup(root);
  // Zero means no veil node is made, which is what the pop-up relies on to leave the game below
  // reachable. The veil is the root's first child, so content added later is drawn over it.
  if (veil != 0) Veil(root, veil);
  return root;
}

// A dark full-screen veil that also keeps taps from reaching what lies beneath.
void Veil(Node& root, std::uint32_t rgba) {
  Node& veil = root.AddChild("Veil");
  veil.Rect().SetStretch();
  veil.AddComponent<Image>().color = Color::Rgba(rgba);
}

// A soft shadow under a rounded panel.
Node& Panel(Node& parent, const std::string& name, Vec2 anchor, Vec2 size, Vec2 position, Color color) {
  // The shadow is a sibling made before the panel, so it is drawn beneath it, 12 units lower. Only
  // the panel is returned: moving it later would leave its shadow behind.
  Node& shadow = Child(parent, name + " Shadow", anchor, size, position + Vec2{0, -12});
  AddImage(shadow, "panel_rounded", Theme::CARD_SHADOW, true);
  Node& panel = Child(parent, name, anchor, size, position);
  AddImage(panel, "panel_rounded", color, true).raycastTarget = true;
  return panel;
}

template <class B>
B& RoundButton(Node& parent, const std::string& name, Vec2 anchor, float size, Vec2 position, Color plate,
               const std::string& icon) {
  Node& node = Child(parent, name, anchor, {size, size}, position);
  auto& plateImage = AddImage(node, "button_circle", plate);
  plateImage.raycastTarget = true;
  // The glyph takes 62% of the plate, so a 130 button gets an icon of about 81. CreateProfileView
  // finds this node by the name "Icon" to wire the toggles.
  Node& glyph = Child(node, "Icon", CENTRE, {size * 0.62f, size * 0.62f});
  auto& iconImage = AddImage(glyph, icon);
  auto& button = node.AddComponent<B>();
  button.targetGraphic = Engine::HandleOf<Engine::Graphic>(plateImage);
  // m_graphics is touched only for types derived from MultiImageButton. With a plain if, the close
  // button's Engine::Button would have to compile this line too.
  if constexpr (std::is_base_of_v<MultiImageButton, B>) {
    button.m_graphics = {Engine::HandleOf<Engine::Graphic>(plateImage), Engine::HandleOf<Engine::Graphic>(iconImage)};
  }
  return button;
}

// A pill of one colour at any width: the capsule art sliced at its round ends.
void Capsule(Node& node, Color color, float height) {
  // Borders of 17 at the left and right keep the round ends unstretched while the middle grows.
  // The border is set on the shared sprite entry, so it has to be in place before the image is
  // used.
  Engine::SpriteLibrary::Shared().SetBorder("progress_capsule", {17, 0, 17, 0});
  auto& image = AddImage(node, "progress_capsule", color, true);
  image.pixelsPerUnitMultiplier = height / 34;
}

// A slanted light flare waiting at `startX` inside a rounded clip; sweeping it right lights the shape.
Node& ClippedFlare(Node& parent, Vec2 clipSize, float radius, Vec2 flareSize, float startX, Color color) {
  // The flare's position is measured from the clip's centre, and the flare is returned rather than
  // the clip, because the sweep moves the flare while the clip stays put.
  Node& clip = Child(parent, "FlareClip", CENTRE, clipSize);
  auto& mask = clip.AddComponent<Engine::Mask>();
  mask.topRadius = mask.bottomRadius = radius;
  Node& flare = Child(clip, "Flare", CENTRE, flareSize, {startX, 0});
  AddImage(flare, "light_flare", color);
  flare.Rect().rotation = 25;
  return flare;
}

}  // namespace

UIAchievementItem& CreateAchievementItem(Node& parent) {
  Node& card = Child(parent, "AchievementItem", {0.5f, 1}, {840, 210});
  auto& background = AddImage(card, "panel_rounded", Color::White(), true);
  // The edge is 40 narrower than the card, 800 against 840; the pop-up repeats that margin when it
  // resizes both.
  Node& edge = Child(card, "Edge", {0.5f, 0}, {800, 10}, {0, 6});
  AddImage(edge, "panel_rounded", Color::Rgba(0x00000014), true);

  // The clip spans -420 to 420, so a flare centred at -560 waits beyond its left side.
  Node& flare = ClippedFlare(card, {840, 210}, 40, {180, 420}, -560, Color::Rgba(0xFFFFFF90));

  Node& badge = Child(card, "Badge", {0, 0.5f}, {170, 170}, {110, 0});
  auto& icon = AddImage(badge, "icon_star");
  // A radius of 75 on a 150 square makes the clip a circle, matching the round badge. This clip is
  // also named "FlareClip", but sits under the badge, so the pop-up looks it up from there.
  Node& iconFlare = ClippedFlare(badge, {150, 150}, 75, {90, 240}, -215, Color::Rgba(0xFFFFFFC0));
  Node& count = Child(badge, "PassedCount", CENTRE, {70, 70}, {62, 58});
  AddImage(count, "button_circle", Theme::CLOSE_RED);
  Node& countLabel = Child(count, "Text", CENTRE, {70, 70}, {0, 2});
  auto& countText = AddText(countLabel, 36, Color::White(), true);

  // Positions are those of centres: 560 wide at 490 runs from 210 to 770. The description and the
  // progress bar start at 210 too, clear of the badge, which ends at 195.
  Node& header = Child(card, "Header", {0, 0.5f}, {560, 64}, {490, 50});
  auto& headerText = DisplayFace(AddText(header, 46, INK, true, Engine::TextAlign::Left));
  Node& description = Child(card, "Description", {0, 0.5f}, {560, 50}, {490, -2});
  auto& descriptionText = AddText(description, 32, MUTED_INK, false, Engine::TextAlign::Left);

  // The bar runs from 210 to 580 and the progress text from 595 to 805, so changing one width
  // means checking the other.
  Node& bar = Child(card, "Progress", {0, 0.5f}, {370, 34}, {395, -58});
  Capsule(bar, Color::Rgba(0xE6E2F5FF), 34);
  Node& fillArea = bar.AddChild("Fill Area");
  fillArea.Rect().SetStretch();
  Node& fill = fillArea.AddChild("Fill");
  fill.Rect().SetStretch();
  Capsule(fill, Theme::GREEN, 34);
  auto& slider = bar.AddComponent<Engine::Slider>();
  // The slider only displays progress; the player must not be able to drag it.
  slider.interactable = false;
  slider.fillRect = fill.GetHandle();
  // Wide enough for "3000/3000".
  Node& progress = Child(card, "ProgressText", {0, 0.5f}, {210, 44}, {700, -58});
  auto& progressText = AddText(progress, 32, INK, true, Engine::TextAlign::Right);

  auto& item = card.AddComponent<UIAchievementItem>();
  item.backgroundImage = Engine::HandleOf(background);
  item.iconImage = Engine::HandleOf(icon);
  item.passedCountWrapper = count.GetHandle();
  item.passedCountText = Engine::HandleOf(countText);
  item.headerText = Engine::HandleOf(headerText);
  item.descriptionText = Engine::HandleOf(descriptionText);
  item.progressSlider = Engine::HandleOf(slider);
  item.progressText = Engine::HandleOf(progressText);
  item.lightFlareTransform = flare.GetHandle();
  item.lightFlareIconTransform = iconFlare.GetHandle();
  // The ends mirror the starts, -560 to 560 and -215 to 215, so both flares leave their clips on
  // the right. The card's value replaces the component's default of 550.
  item.lightFlareDestinationPosX = 560;
  item.lightFlareIconDestinationPosX = 215;
  return item;
}

UIProfileView& CreateProfileView(Node& parent) {
  Node& root = HiddenRoot(parent, "ProfileView", 0x0A0E2AB0);

  Node& panel = Panel(root, "Panel", CENTRE, {980, 1640}, {0, -20}, Theme::CARD);
  // Centred on the panel's top edge, so half of its 130 height, 65, stands out above the panel.
  Node& ribbon = Child(panel, "Ribbon", {0.5f, 1}, {620, 130}, {0, 0});
  AddImage(ribbon, "panel_rounded", VIOLET, true);
  Node& title = Child(ribbon, "Title", CENTRE, {600, 120}, {0, 2});
  DisplayFace(AddLabel(title, TextKeys::PROFILE_TITLE, 62, Color::White(), true));

  auto& close =
      RoundButton<Engine::Button>(panel, "CloseButton", {1, 1}, 110, {-20, -20}, Theme::CLOSE_RED, "icon_close");

  Node& settings = Child(panel, "Settings", {0.5f, 1}, {900, 150}, {0, -200});
  auto& sound = RoundButton<ToggleIconSwapSpriteButton>(settings, "SoundButton", {0, 0.5f}, 130, {75, 0},
                                                        Color::Rgba(0x4FB4FFFF), "icon_sound_on");
  // RoundButton returns just the button, so its icon image is found again by node name. The result
  // is dereferenced unchecked: the "Icon" child has to exist.
  sound.iconImage = Engine::HandleOf(*sound.GetNode()->Find("Icon")->GetComponent<Image>());
  sound.disabledSprite = Engine::SpriteLibrary::Shared().Get("icon_sound_off");
  Node& soundLabel = Child(settings, "SoundLabel", {0, 0.5f}, {220, 80}, {270, 0});
  AddLabel(soundLabel, TextKeys::PROFILE_SOUND, 46, INK, true).alignment = Engine::TextAlign::Left;

  // The colour-blind aid, on its own line under sound: its label has the whole width.
  constexpr float SECOND_LINE = -135;
  auto& symbols = RoundButton<ToggleIconSwapSpriteButton>(
      settings, "ColorSymbolsButton", {0, 0.5f}, 130, {75, SECOND_LINE}, Color::Rgba(0x8A6CFFFF), "icon_symbols_on");
  symbols.iconImage = Engine::HandleOf(*symbols.GetNode()->Find("Icon")->GetComponent<Image>());
  symbols.disabledSprite = Engine::SpriteLibrary::Shared().Get("icon_symbols_off");
  // Spans 160 to 860, sharing its left edge with the sound label. It can be this wide because the
  // feedback button, from 500 to 900, is on the line above.
  Node& symbolsLabel = Child(settings, "ColorSymbolsLabel", {0, 0.5f}, {700, 80}, {510, SECOND_LINE});
  AddLabel(symbolsLabel, TextKeys::PROFILE_COLOR_SYMBOLS, 46, INK, true).alignment = Engine::TextAlign::Left;

  Node& feedbackNode = Child(settings, "FeedbackButton", {1, 0.5f}, {400, 120}, {-200, 0});
  auto& feedbackPlate = AddImage(feedbackNode, "button_rounded", Theme::GREEN, true);
  feedbackPlate.raycastTarget = true;
  feedbackPlate.pixelsPerUnitMultiplier = 1.2f;
  Node& mail = Child(feedbackNode, "Icon", {0, 0.5f}, {74, 74}, {70, 2});
  auto& mailImage = AddImage(mail, "icon_mail");
  // Inside the 400-wide button the icon covers 33 to 107 and this label 133 to 383.
  Node& feedbackLabel = Child(feedbackNode, "Label", CENTRE, {250, 90}, {58, 2});  // clear of the icon
  auto& feedbackText = DisplayFace(AddLabel(feedbackLabel, TextKeys::PROFILE_FEEDBACK, 44, Color::White(), true));
  auto& feedback = feedbackNode.AddComponent<MultiImageButton>();
  feedback.targetGraphic = Engine::HandleOf<Engine::Graphic>(feedbackPlate);
  feedback.m_graphics = {Engine::HandleOf<Engine::Graphic>(feedbackPlate), Engine::HandleOf<Engine::Graphic>(mailImage),
                         Engine::HandleOf<Engine::Graphic>(feedbackText)};

  // SECOND_LINE pushes the heading down by the height of the added row: -335 - 135 = -470 from the
  // panel's top.
  Node& heading = Child(panel, "AchievementsHeading", {0.5f, 1}, {900, 80}, {0, -335 + SECOND_LINE});
  DisplayFace(AddLabel(heading, TextKeys::PROFILE_ACHIEVEMENTS, 50, VIOLET, true));

  // Adding SECOND_LINE to the height but only half of it to the centre keeps the bottom edge
  // fixed. The height is 1140 - 135 = 1005 and the centre 670 - 67.5 = 602.5, so the bottom stays
  // at 100, above the version line, and just the top moves down.
  Node& viewport = Child(panel, "Achievements", {0.5f, 0}, {900, 1140 + SECOND_LINE}, {0, 670 + SECOND_LINE / 2});
  // The viewport's own image must accept raycasts for drags between the cards to reach the scroll
  // view.
  AddImage(viewport, "panel_rounded", Color::Rgba(0xE9E5FAFF), true).raycastTarget = true;
  auto& clip = viewport.AddComponent<Engine::Mask>();
  clip.topRadius = clip.bottomRadius = 40;
  Node& content = viewport.AddChild("Content");
  content.Rect().anchorMin = content.Rect().anchorMax = {0.5f, 1};
  // With anchor and pivot both at the top, anchoredPosition.y is the scroll offset that
  // AchievementScrollView reads and writes, and the list grows downwards. Its height starts at 0,
  // so MaxOffset is 0 until rows give it a height.
  content.Rect().pivot = {0.5f, 1};
  content.Rect().sizeDelta = {900, 0};
  auto& layout = content.AddComponent<Engine::VerticalLayoutGroup>();
  // Side padding of 30 leaves 900 - 60 = 840, exactly the width of a card.
  layout.padding = {30, 30, 24, 24};
  layout.spacing = 24;
  layout.childAlignment = Engine::ChildAlignment::UpperCenter;
  // This has to sit on the viewport node, because MaxOffset compares the content's height with
  // that of its own node.
  auto& scroll = viewport.AddComponent<AchievementScrollView>();
  scroll.content = content.GetHandle();

  Node& version = Child(panel, "Version", {0.5f, 0}, {900, 60}, {0, 55});
  auto& versionText = AddText(version, 30, MUTED_INK, false);

  auto& view = root.AddComponent<UIProfileView>();
  view.canvasGroup = Engine::HandleOf(*root.GetComponent<Engine::CanvasGroup>());
  view.soundButton = Engine::HandleOf(sound);
  view.colorSymbolsButton = Engine::HandleOf(symbols);
  view.closeButton = Engine::HandleOf(close);
  view.feedbackButton = Engine::HandleOf<Engine::Button>(feedback);
  view.achievementScrollRect = Engine::HandleOf(scroll);
  view.achievementContent = content.GetHandle();
  view.buildVersionLabel = Engine::HandleOf(versionText);
  // Spacing and padding are read from the layout group, so the view's figures cannot drift from
  // the ones the layout was given.
  view.itemSpacing = layout.spacing;
  view.contentPadding = layout.padding.top;
  // Each call builds a new card under the list it is given; no hidden template card is kept in the
  // tree.
  view.itemTemplate = [](Node& list) -> UIAchievementItem& { return CreateAchievementItem(list); };
  view.SetShownImmediately(false);  // built hidden: nothing is shown until asked
  return view;
}

UIAchievementView& CreateAchievementView(Node& parent) {
  Node& root = HiddenRoot(parent, "AchievementView", 0x0A0E2AD0);
  auto& anim = CreateFinishAchievementAnim(root);
  // Added after the animation, so it lies on top and receives the taps.
  Node& skip = root.AddChild("SkipArea");
  skip.Rect().SetStretch();
  auto& area = skip.AddComponent<Image>();
  // Fully transparent, yet still an image, which gives the button an area to be hit. For the same
  // reason it has no transition: there is nothing visible to tint.
  area.color = Color::Rgba(0x00000000);
  auto& button = skip.AddComponent<Engine::Button>();
  button.transition = Engine::Button::Transition::None;

  auto& view = root.AddComponent<UIAchievementView>();
  view.canvasGroup = Engine::HandleOf(*root.GetComponent<Engine::CanvasGroup>());
  view.achievementAnim = Engine::HandleOf(anim);
  view.skipButton = Engine::HandleOf(button);
  view.SetShownImmediately(false);  // built hidden: nothing is shown until asked
  return view;
}

UIAchievementPopUpView& CreateAchievementPopUpView(Node& parent) {
  Node& root = HiddenRoot(parent, "AchievementPopUpView");
  // The card slides down between the top bar's menu and restart buttons (over the level's
  // title), so both stay in sight and in reach while it shows; its start lies above the canvas.
  const Vec2 size = ACHIEVEMENT_POP_UP_SIZE;
  // An outer node carries the shadow, the item and the check mark, so the view slides them
  // together by moving one transform.
  Node& card = Child(root, "Card", {0.5f, 1}, size);
  Node& shadow = Child(card, "Shadow", CENTRE, size, {0, -10});
  AddImage(shadow, "panel_rounded", Theme::CARD_SHADOW, true);
  auto& item = CreateAchievementItem(card);
  Node& itemNode = *item.GetNode();
  // The item arrives at list size and anchored to its parent's top; here it is re-centred to cover
  // the card.
  itemNode.Rect().SetFixed(CENTRE, size);
  itemNode.Find("Edge")->Rect().sizeDelta.x = size.x - 40;
  itemNode.Find("FlareClip")->Rect().sizeDelta = size;
  // The pop-up celebrates the pass: name and description, no progress toward the next round.
  for (const char* part : {"Progress", "ProgressText"}) itemNode.Find(part)->SetActive(false);
  // Emptying the handles makes UpdateData skip these parts. Left wired, the bar of an achievement
  // that cannot be passed again would have its active state set there from IsPassed.
  item.progressSlider = {};
  item.progressText = {};
  Node& badge = *itemNode.Find("Badge");
  // The smaller badge covers 20 to 140, and the name and description start at 338 - 182 = 156.
  badge.Rect().SetFixed({0, 0.5f}, {120, 120}, {80, 0});
  badge.Find("FlareClip")->Rect().sizeDelta = {106, 106};
  badge.Find("PassedCount")->Rect().SetFixed(CENTRE, {56, 56}, {44, 42});
  badge.Find("PassedCount/Text")->Rect().sizeDelta = {56, 56};
  badge.Find("PassedCount/Text")->GetComponent<Text>()->fontSize = 30;
  // Name on one line, description on up to two, between the badge and the check mark.
  Node& header = *item.headerText->GetNode();
  header.Rect().SetFixed({0, 0.5f}, {364, 60}, {338, 42});
  item.headerText->fontSize = 42;
  // AddText fitted this text for the list card, so it is fitted again once the new box and font
  // size are set. The description below follows the same order.
  FitToBox(*item.headerText.Get(), false);
  Node& description = *item.descriptionText->GetNode();
  description.Rect().SetFixed({0, 0.5f}, {364, 84}, {338, -32});
  item.descriptionText->fontSize = 30;
  FitToBox(*item.descriptionText.Get(), true);
  Node& check = Child(card, "CheckMark", {1, 0.5f}, {84, 84}, {-60, 0});
  AddImage(check, "button_circle", Theme::GREEN);
  Node& mark = Child(check, "Mark", CENTRE, {52, 52});
  auto& markImage = AddImage(mark, "icon_check");
  // The Filled type lets fillAmount draw the mark in part; the view animates it from 0 to 1.
  markImage.type = Image::Type::Filled;
  markImage.fillAmount = 0;

  auto& view = root.AddComponent<UIAchievementPopUpView>();
  view.canvasGroup = Engine::HandleOf(*root.GetComponent<Engine::CanvasGroup>());
  view.achievementItem = Engine::HandleOf(item);
  // The view records this node's first position as the start of the slide and adds showOffsetY to
  // reach the end. Subtracting the same offset below therefore brings the card to rest exactly at
  // ACHIEVEMENT_POP_UP_CENTRE_Y.
  view.achievementRectTransform = card.GetHandle();
  view.checkMarkImage = Engine::HandleOf(markImage);
  // It starts a slide's length above its place.
  card.Rect().anchoredPosition.y = ACHIEVEMENT_POP_UP_CENTRE_Y - view.showOffsetY;
  view.SetShownImmediately(false);  // built hidden: nothing is shown until asked
  return view;
}

}  // namespace Lumivar::Prefabs
