/*
 * Assembles the flask board as node trees in code: BuildBoard lays out a full-screen board,
 * BuildFlask one flask, and the small helpers above them the images, liquid segments, streams and
 * tutorial overlay they need. Every builder adds nodes under the parent it is given, attaches the
 * component, fills its fields with handles to the nodes just made and returns it. Flasks, rows,
 * segments and streams aren't created with the board; it and its flasks receive them as template
 * lambdas to call when one is needed. Siblings are added back to front, so the order of the
 * AddChild calls is also the drawing order. Taps are meant for the flasks' tap areas, so
 * decorative images and overlays are kept out of raycasts.
 */
#include "presentation/board/board_prefabs.h"

#include "engine/render/sprite.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/line_renderer.h"
#include "engine/ui/mask.h"
#include "engine/ui/text.h"
#include "localization/text_keys.h"
#include "localization/translatable_text.h"
#include "presentation/board/tutorial_pointer.h"
#include "presentation/prefab_kit.h"
#include "presentation/result_prefabs.h"

namespace Lumivar::Prefabs {

using Engine::Color;
using Engine::Image;
using Engine::Node;
using Engine::Vec2;

namespace {

// The glass art's inner wall at the template's size (see flask_glass.svg).
constexpr float WALL_SIDE = 21, WALL_TOP = 39, WALL_BOTTOM = 21, WALL_RADIUS = 54;
// The inner wall is 390 - 39 - 21 = 330 units high, so four units take 288 and leave 42 free under
// the rim.
constexpr float UNIT_HEIGHT = 72;

// Adds a purely visual image: raycastTarget goes off so it can't swallow a tap meant for a flask.
// With a null `sprite` none is looked up, which suits segments and symbols that start without art.
// The image is returned so callers can take its handle or change its type.
Image& AddImage(Node& node, const char* sprite, Color color = Color::White()) {
  auto& image = node.AddComponent<Image>();
  if (sprite) image.sprite = Engine::SpriteLibrary::Shared().Get(sprite);
  image.color = color;
  image.raycastTarget = false;
  return image;
}

// One band of liquid, anchored to the column's bottom with no height yet. Its width is 390 * 2 +
// 150 = 930: half of that, 465, exceeds the flask's diagonal of about 418, so a band kept level in
// a tilted glass still reaches both walls. The mask above it in the tree trims the rest.
UIFlaskSegment& CreateSegment(Node& column) {
  Node& node = column.AddChild("Segment");
  node.Rect().SetFixed({0.5f, 0}, {FLASK_SIZE.y * 2 + FLASK_SIZE.x, 0});
  node.Rect().pivot = {0.5f, 0};
  auto& image = AddImage(node, nullptr);
  auto& segment = node.AddComponent<UIFlaskSegment>();
  segment.imageColor = Engine::HandleOf<Engine::Graphic>(image);
  segment.unitHeight = UNIT_HEIGHT;
  // The colour-blind aid's symbol; the flask places it (and shows it only while the aid is on).
  Node& symbol = node.AddChild("Symbol");
  symbol.Rect().SetFixed({0.5f, 0}, {1, 1});
  symbol.SetActive(false);
  segment.symbolImage = Engine::HandleOf(AddImage(symbol, nullptr));
  return segment;
}

// The line and its symbol must follow the same path, so both components get the same LineRenderer
// handle. Disable comes last, after the line and symbol are wired.
UIWaterLine& CreateStream(Node& layer) {
  Node& node = layer.AddChild("Stream");
  node.Rect().SetFixed({0.5f, 0.5f}, {10, 10});
  auto& line = node.AddComponent<Engine::LineRenderer>();
  line.width = 16;
  auto& stream = node.AddComponent<UIWaterLine>();
  stream.line = Engine::HandleOf(line);
  Node& symbolNode = node.AddChild("Symbol");
  symbolNode.Rect().SetStretch();
  auto& symbol = symbolNode.AddComponent<UIWaterLineSymbol>();
  symbol.line = Engine::HandleOf(line);
  stream.symbol = Engine::HandleOf(symbol);
  stream.Disable();
  return stream;
}

// Builds either flask type from one layout; F needs the fields wired at the end. The root holds
// the flask's place in its row, while Body, handed over as animTransform, carries everything
// visible. The tap area hangs from the root, outside Body, and so doesn't turn with the glass.
template <class F>
F& BuildFlask(Node& parent) {
  Node& root = parent.AddChild("Flask");
  root.Rect().SetFixed({0.5f, 0.5f}, FLASK_SIZE);
  // The tap area covers the raised flask too.
  Node& tap = root.AddChild("TapArea");
  // The insets run left, right, bottom, top, and negative ones grow the area: 4 units on each side
  // and 100 above, 158 x 490 in all.
  tap.Rect().SetStretch(-4, -4, 0, -100);
  // Added directly and not through AddImage, which would switch raycastTarget off. The clear
  // colour keeps it unseen.
  auto& tapImage = tap.AddComponent<Image>();
  tapImage.color = Color::Clear();

  Node& body = root.AddChild("Body");
  // Anchor and pivot are both the top centre, so at rest the body covers the root exactly.
  body.Rect().SetFixed({0.5f, 1}, FLASK_SIZE);
  body.Rect().pivot = {0.5f, 1};
  Node& liquid = body.AddChild("Liquid");
  liquid.Rect().SetStretch();
  auto& mask = liquid.AddComponent<Engine::Mask>();
  // The insets leave an opening 150 - 2 * 21 = 108 wide. WALL_RADIUS is half of that, which makes
  // the bottom a full half circle; change the side inset and the radius together.
  mask.insetLeft = mask.insetRight = WALL_SIDE;
  mask.insetTop = WALL_TOP;
  mask.insetBottom = WALL_BOTTOM;
  mask.bottomRadius = WALL_RADIUS;
  Node& column = liquid.AddChild("Segments");
  // Pivot first: the stretch places the rectangle about it (set after, the column would sit
  // 30 units low and the glass's bottom would hide most of the lowest unit).
  column.Rect().pivot = {0.5f, 0};
  // Uses the same insets as the mask, so the column's bottom edge is the floor of the inner wall
  // and heights in it count from there.
  column.Rect().SetStretch(WALL_SIDE, WALL_SIDE, WALL_BOTTOM, WALL_TOP);
  Node& waterNode = column.AddChild("Water");
  waterNode.Rect().SetFixed({0.5f, 0}, {FLASK_SIZE.y * 2 + FLASK_SIZE.x, 0});
  waterNode.Rect().pivot = {0.5f, 0};
  AddImage(waterNode, "water_swell");
  auto& water = waterNode.AddComponent<UIWater>();
  // Added after Liquid so the glass art is drawn over it.
  Node& glass = body.AddChild("Glass");
  glass.Rect().SetStretch();
  AddImage(glass, "flask_glass");
  Node& mouth = body.AddChild("Mouth");
  // A strip whose lower edge lies 40 units under the flask's top, about level with the inner
  // wall's top at 39. It is a child of Body, so it stays with the mouth when the body moves or
  // tilts.
  mouth.Rect().SetFixed({0.5f, 1}, {FLASK_SIZE.x, 8}, {0, -40});
  mouth.Rect().pivot = {0.5f, 0};

  auto& flask = root.AddComponent<F>();
  flask.animTransform = body.GetHandle();
  flask.topPositionTransform = mouth.GetHandle();
  flask.segmentsContent = column.GetHandle();
  flask.water = Engine::HandleOf(water);
  flask.bottomRadius = WALL_RADIUS;
  flask.segmentTemplate = [](Node& p) -> UIFlaskSegment& { return CreateSegment(p); };
  flask.waterLineTemplate = [](Node& p) -> UIWaterLine& { return CreateStream(p); };
  flask.solvedAnimTemplate = [](Node& p) -> FlaskSolvedAnim& { return CreateFlaskSolvedAnim(p); };
  return flask;
}

// The tutorial's look. The hand points up and to the left, its fingertip on the lower glass of
// the flask it means (below the mouth, where the pour happens); it taps once a second.
// Captions sit in a white bubble between the title and the flasks, their point under the
// flask they talk about.
constexpr Vec2 FINGER_SIZE{150, 195};
// The tip is measured on 200 x 260 art from its top left, hence the flipped y. FINGER_SIZE is that
// art at 0.75, which puts the pivot 63.75 units from the left and 6 below the top.
constexpr Vec2 FINGER_TIP_PIVOT{85.0f / 200, 1 - 8.0f / 260};  // see tutorial_finger.svg
// AddFinger's bobDirection is this angle written out, {sin 20, -cos 20}; change both together or
// the hand will bob off its own axis.
constexpr float FINGER_TILT = 20;
constexpr Vec2 FINGER_ON_FLASK{6, -70};
constexpr float CAPTION_Y = -430;  // bubble centre, from the top of the canvas
const Color CAPTION_INK = Color::Rgba(0x2B2F5EFF);

// Returns the node it hides, so a part can be built, hidden and kept in one expression.
Node& Hidden(Node& node) {
  node.SetActive(false);
  return node;
}

// A full-size layer that lets taps through, so the tutorial can lie over the board while the
// flasks under it stay playable.
Node& StretchedGroup(Node& parent, const std::string& name) {
  Node& node = parent.AddChild(name);
  node.Rect().SetStretch();
  auto& group = node.AddComponent<Engine::CanvasGroup>();
  group.interactable = group.blocksRaycasts = false;
  return node;
}

// The pivot is the fingertip, so the tilt turns the hand about the tip and placing the hand places
// the tip. The ring is added before the glove to be drawn under it.
void AddFinger(Node& parent) {
  Node& hand = parent.AddChild("Hand");
  hand.Rect().SetFixed({0.5f, 0.5f}, FINGER_SIZE);
  hand.Rect().pivot = FINGER_TIP_PIVOT;
  hand.Rect().rotation = FINGER_TILT;
  Node& ring = Child(hand, "Tap Ring", {0.5f, 0.5f}, {120, 120});
  auto& ringImage = AddImage(ring, "tutorial_tap_ring");
  Node& glove = hand.AddChild("Glove");
  glove.Rect().SetStretch();
  AddImage(glove, "tutorial_finger");
  auto& pointer = hand.AddComponent<TutorialPointer>();
  pointer.offset = FINGER_ON_FLASK;
  pointer.bobDistance = 26;
  pointer.bobPeriod = 1;
  // Away from the flask along the finger.
  pointer.bobDirection = {0.342f, -0.940f};
  pointer.ring = Engine::HandleOf(ringImage);
}

// A caption bubble; with `pointed` its point follows the flask the step gives it.
Node& AddCaption(Node& parent, const std::string& name, const char* key, Vec2 size, float fontSize, bool pointed) {
  // Anchored to the top centre of the parent, so CAPTION_Y counts down from the top edge.
  Node& root = Child(parent, name, {0.5f, 1}, size, {0, CAPTION_Y});
  auto& group = root.AddComponent<Engine::CanvasGroup>();
  group.interactable = group.blocksRaycasts = false;
  const Color shadowColor = Color::Rgba(0x0D123048);
  Node& shadow = Child(root, "Shadow", {0.5f, 0.5f}, size, {0, -10});
  // Sliced, so the rounded corners keep their shape at any caption size.
  AddImage(shadow, "panel_rounded", shadowColor).type = Image::Type::Sliced;
  if (pointed) {
    // Under the face, which hides where the two meet.
    Node& tail = Child(root, "Point", {0.5f, 0}, {64, 40}, {0, 4});
    // Hung by its top centre 4 units inside the bubble's lower edge, so 36 of its 40 units show.
    tail.Rect().pivot = {0.5f, 1};
    Node& tailShadow = Child(tail, "Shadow", {0.5f, 0.5f}, {64, 40}, {0, -10});
    AddImage(tailShadow, "tutorial_bubble_tail", shadowColor);
    Node& tailFace = tail.AddChild("Face");
    tailFace.Rect().SetStretch();
    AddImage(tailFace, "tutorial_bubble_tail");
    // The point only slides sideways; a vertical move would tear it off the bubble.
    tail.AddComponent<TutorialPointer>().horizontalOnly = true;
  }
  Node& face = Child(root, "Bubble", {0.5f, 0.5f}, size);
  AddImage(face, "panel_rounded").type = Image::Type::Sliced;
  Node& label = face.AddChild("Text");
  // A 900 x 180 caption leaves 804 x 144 for the words.
  label.Rect().SetStretch(48, 48, 18, 18);
  auto& text = label.AddComponent<Engine::Text>();
  text.fontSize = fontSize;
  text.color = CAPTION_INK;
  text.raycastTarget = false;
  text.SetFont(Engine::Font::Default(true));
  FitToBox(text, true);
  label.AddComponent<TranslatableText>(key);
  return root;
}

// Builds the overlay for two levels, with their step parts hidden until the level components show
// them. The first caption lives inside "Finger 1" and shows or hides with that hand, while the
// second hand and the pour caption have separate handles.
UIStandartTutorialHandler& CreateStandartTutorial(Node& board) {
  Node& root = StretchedGroup(board, "Tutorial");
  auto& handler = root.AddComponent<UIStandartTutorialHandler>();

  Node& first = StretchedGroup(root, "Level 1");
  auto& level1 = first.AddComponent<StandartTutorialLevel1>();
  // Before the first tap: the hand on the first flask and what to do with it.
  Node& finger1 = Hidden(StretchedGroup(first, "Finger 1"));
  AddFinger(finger1);
  AddCaption(finger1, "Caption", TextKeys::TUTORIAL_PICK_TEXT, {900, 180}, 50, true);
  Node& finger2 = Hidden(StretchedGroup(first, "Finger 2"));
  AddFinger(finger2);
  Node& text1 = Hidden(AddCaption(first, "Text", TextKeys::TUTORIAL_POUR_TEXT, {900, 180}, 50, true));
  level1.finger1 = finger1.GetHandle();
  level1.finger2 = finger2.GetHandle();
  level1.text = text1.GetHandle();

  Node& second = StretchedGroup(root, "Level 2");
  auto& level2 = second.AddComponent<StandartTutorialLevel2>();
  level2.text = Hidden(AddCaption(second, "Text", TextKeys::TUTORIAL_RULES_TEXT, {960, 270}, 44, false)).GetHandle();

  // The list is in level order: index 0 is level 1, index 1 level 2.
  handler.tutorials = {Engine::HandleOf<StandartTutorial>(level1), Engine::HandleOf<StandartTutorial>(level2)};
  return handler;
}

// Builds either board from one layout; Board supplies the component and F the flask type its
// template makes. Back to front come background, clouds, title, flasks, animation layer and, where
// the board has one, the tutorial.
template <class Board, class F>
Board& BuildBoard(Node& parent, const char* name, Color backgroundColor, Color cloudColor) {
  Node& root = parent.AddChild(name);
  root.Rect().SetStretch();
  // Needed before the wiring below, which dereferences GetComponent's result unchecked.
  root.AddComponent<Engine::CanvasGroup>();

  Node& backdrop = root.AddChild("Background");
  backdrop.Rect().SetStretch();
  auto& background = AddImage(backdrop, "background", Color::White());
  Node& cloud1 = root.AddChild("Cloud 1");
  cloud1.Rect().SetFixed({0, 1}, {720, 300}, {260, -360});
  // Both clouds start fully transparent; the colour with its real alpha goes to the board as
  // cloudColor.
  auto& cloudImage1 = AddImage(cloud1, "cloud", cloudColor.WithAlpha(0));
  Node& cloud2 = root.AddChild("Cloud 2");
  cloud2.Rect().SetFixed({1, 0}, {820, 340}, {-220, 200});
  auto& cloudImage2 = AddImage(cloud2, "cloud", cloudColor.WithAlpha(0));

  Node& title = root.AddChild("Title");
  title.Rect().SetFixed({0.5f, 1}, {900, 150}, {0, -190});
  auto& titleGroup = title.AddComponent<Engine::CanvasGroup>();
  titleGroup.interactable = titleGroup.blocksRaycasts = false;
  Node& labelNode = title.AddChild("Label");
  labelNode.Rect().SetStretch();
  auto& label = labelNode.AddComponent<Engine::Text>();
  label.fontSize = 84;
  label.raycastTarget = false;
  DisplayFace(label);
  FitToBox(label, false);

  Node& content = root.AddChild("FlaskContent");
  const Engine::Rect area = BOARD_SAFE_AREA;
  // Turns the safe area's origin and size into insets from the canvas edges: 280 from the bottom,
  // and at the top whatever lies above y = 280 + 1360 = 1640.
  content.Rect().SetStretch(area.x, Engine::RectTransform::CANVAS_WIDTH - area.x - area.width, area.y,
                            Engine::RectTransform::CANVAS_HEIGHT - area.y - area.height);
  auto& layout = content.AddComponent<Engine::VerticalLayoutGroup>();
  layout.childAlignment = Engine::ChildAlignment::MiddleCenter;
  layout.spacing = 110;

  // Comes after FlaskContent, so a flask or stream moved here is drawn over the resting flasks.
  Node& layer = root.AddChild("FlaskAnimationLayer");
  layer.Rect().SetStretch();

  auto& board = root.AddComponent<Board>();
  board.canvasGroup = Engine::HandleOf(*root.GetComponent<Engine::CanvasGroup>());
  board.flaskAnimationViewParent = layer.GetHandle();
  board.flaskLayoutGroup = Engine::HandleOf(layout);
  board.flaskContent = content.GetHandle();
  board.flaskTemplate = [](Node& p) -> UIFlask& { return BuildFlask<F>(p); };
  board.rowTemplate = [](Node& p) -> Engine::HorizontalLayoutGroup& { return CreateFlaskRow(p); };
  board.flaskDisplaySettings = DefaultFlaskAlignSettings();
  board.background = Engine::HandleOf(background);
  board.backgroundColor = backgroundColor;
  board.cloudBackground1 = Engine::HandleOf(cloudImage1);
  board.cloudBackground2 = Engine::HandleOf(cloudImage2);
  board.cloudColor = cloudColor;
  board.textAnimationTransform = title.GetHandle();
  board.textAnimationCanvasGroup = Engine::HandleOf(titleGroup);
  // Both calls come after the fields above are set. levelText and tutorialHandler are assigned
  // only afterwards, so Setup can't use them.
  board.SetShownImmediately(false);
  board.Setup();
  // Compiled only for a Board that has the member, which lets boards without level text or a
  // tutorial share this function.
  if constexpr (requires { board.levelText; }) board.levelText = Engine::HandleOf(label);
  if constexpr (requires { board.tutorialHandler; })
    board.tutorialHandler = Engine::HandleOf(CreateStandartTutorial(root));
  return board;
}

}  // namespace

// Entries are positional, so they must follow the field order of FlaskAlignSettings. As a width
// check, five flasks at size 1.0 take 5 * 150 + 4 * 50 = 950, and six with the extra one 6 * 150 +
// 5 * 20 = 1000.
std::vector<UIFlaskGameTypeViewBase::FlaskAlignSettings> DefaultFlaskAlignSettings() {
  // FlasksCount, padding (left, right, top, bottom), per row, spacing, spacing with the extra
  // flask, flask size. Rows are as even as the count allows, the fuller ones on top; each
  // row, the extra flask included, stays well inside the 1080-wide canvas.
  return {
      {2, {0, 0, 0, 0}, 2, 200, 110, 1.15f}, {3, {0, 0, 0, 0}, 3, 120, 60, 1.15f}, {4, {0, 0, 0, 0}, 4, 80, 40, 1.1f},
      {5, {0, 0, 0, 0}, 5, 50, 20, 1.0f},    {6, {0, 0, 0, 0}, 3, 120, 70, 1.1f},  {7, {0, 0, 0, 0}, 4, 80, 80, 1.05f},
      {8, {0, 0, 0, 0}, 4, 80, 40, 1.05f},   {9, {0, 0, 0, 0}, 5, 50, 50, 1.0f},   {10, {0, 0, 0, 0}, 5, 50, 20, 0.95f},
      {11, {0, 0, 0, 0}, 6, 30, 30, 0.9f},   {12, {0, 0, 0, 0}, 6, 30, 10, 0.9f},  {13, {0, 0, 0, 0}, 5, 50, 50, 0.82f},
      {14, {0, 0, 0, 0}, 5, 50, 50, 0.82f},  {15, {0, 0, 0, 0}, 5, 50, 20, 0.82f}, {16, {0, 0, 0, 0}, 6, 36, 36, 0.8f},
  };
}

UIFlask& CreateFlask(Node& parent) { return BuildFlask<UIFlask>(parent); }
UIKittyFlask& CreateKittyFlask(Node& parent) { return BuildFlask<UIKittyFlask>(parent); }

// As wide as the canvas, so centring its children centres them on the board. Spacing isn't set
// here because it depends on the flask count.
Engine::HorizontalLayoutGroup& CreateFlaskRow(Node& parent) {
  Node& node = parent.AddChild("Row");
  node.Rect().sizeDelta = {Engine::RectTransform::CANVAS_WIDTH, FLASK_SIZE.y};
  auto& row = node.AddComponent<Engine::HorizontalLayoutGroup>();
  row.childAlignment = Engine::ChildAlignment::MiddleCenter;
  return row;
}

UIStandartGameTypeView& CreateStandartBoard(Node& parent) {
  return BuildBoard<UIStandartGameTypeView, UIFlask>(parent, "StandartBoard", Color::White(), Color::Rgba(0xFFFFFF30));
}

UIKittyQuestGameTypeView& CreateKittyBoard(Node& parent) {
  // The Kitty quest plays in a warmer light.
  return BuildBoard<UIKittyQuestGameTypeView, UIKittyFlask>(parent, "KittyBoard", Color::Rgba(0xFFD9E8FF),
                                                            Color::Rgba(0xFFE6F040));
}

}  // namespace Lumivar::Prefabs
