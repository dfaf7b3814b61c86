// A game-like canvas used by the screenshot test and the frame benchmark: a background, a
// title, a panel, a row of flasks with liquid (one tilted mid-pour, with its stream), round
// icon buttons and a burst of sparks. Positions are returned for pixel checks.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/line_renderer.h"
#include "engine/ui/mask.h"
#include "engine/ui/particle_emitter.h"
#include "engine/ui/text.h"

namespace TestScenes {

using namespace Engine;

// Pointers to nodes the scene creates. Turning body carries everything but root, and body may be
// moved to another flask's slot, so it isn't necessarily a child of root.
struct FlaskParts {
  Node* root = nullptr;    // the slot in the row
  Node* body = nullptr;    // rotates when pouring
  Node* liquid = nullptr;  // the mask
  Node* column = nullptr;  // counter-rotated so the surface stays level
  Node* mouth = nullptr;
};

// Glass art is 200 x 520 with the inner wall at x 28..172, y 52..492 and a 72 px bottom radius.
inline FlaskParts AddFlask(Scene& scene, Node& parent, const std::vector<Color>& unitsBottomUp, int capacity,
                           float tilt = 0) {
  // K scales lengths in the art to the flask: 200 x 520 becomes 150 x 390, both by 0.75.
  constexpr float W = 150, H = 390, K = W / 200;
  FlaskParts f;
  f.root = &scene.CreateNode("Flask", &parent);
  f.root->Rect().sizeDelta = {W, H};
  f.body = &scene.CreateNode("Body", f.root);
  f.body->Rect().SetStretch();
  f.body->Rect().rotation = tilt;
  f.liquid = &scene.CreateNode("Liquid", f.body);
  f.liquid->Rect().SetStretch(28 * K, 28 * K, 28 * K, 52 * K);
  auto& mask = f.liquid->AddComponent<Mask>();
  mask.bottomRadius = 72 * K;
  f.column = &scene.CreateNode("Column", f.liquid);
  // The walls take 28 + 52 = 80 art pixels, so inner is 390 - 60 = 330. With a capacity of 4 a
  // unit is 330 * 0.92 / 4 = 75.9, and a full flask keeps 26.4 empty at the top. Capacity must not
  // be zero.
  const float inner = H - 80 * K;
  const float unit = inner * 0.92f / capacity;
  // At 930 the column is far wider than the 108 wide mask, so its ends stay out of sight when it
  // is turned against a tilted flask.
  const float columnWidth = H * 2 + W;
  f.column->Rect().SetFixed({0.5f, 0}, {columnWidth, unit * capacity}, {0, 0});
  f.column->Rect().pivot = {0.5f, 0};
  // Cancels the body's rotation. Code that changes one later must change the other to match, as
  // BuildShowcase does for the pouring flask.
  f.column->Rect().rotation = -tilt;
  for (std::size_t i = 0; i < unitsBottomUp.size(); ++i) {
    Node& seg = scene.CreateNode("Segment", f.column);
    seg.Rect().SetFixed({0.5f, 0}, {columnWidth, unit}, {0, unit * static_cast<float>(i)});
    seg.Rect().pivot = {0.5f, 0};
    // The column may sit below the mask when tilted: extend the bottom unit downwards.
    if (i == 0) {
      // With the pivot at the bottom, growing by H and moving down by H leaves the top edge in
      // place: 75.9 becomes 465.9 tall, starting at -390 and still ending at 75.9, where the
      // second unit begins.
      seg.Rect().sizeDelta.y += H;
      seg.Rect().anchoredPosition.y -= H;
    }
    seg.AddComponent<Image>().color = unitsBottomUp[i];
  }
  Node& glass = scene.CreateNode("Glass", f.body);
  glass.Rect().SetStretch();
  glass.AddComponent<Image>().SetSprite("flask_glass");
  // Where a stream leaves: on the top edge, 0.87 * 150 = 130.5 across, following the body's tilt.
  f.mouth = &scene.CreateNode("Mouth", f.body);
  f.mouth->Rect().SetFixed({0.87f, 1}, {10, 10});
  return f;
}

// flasks runs row by row, index r * 4 + c. sparks stays null when the scene is built without them.
struct Showcase {
  Node* title = nullptr;
  std::vector<FlaskParts> flasks;
  Node* undoButton = nullptr;
  Button* undo = nullptr;
  ParticleEmitter* sparks = nullptr;
};

// Colours repeat after six ids: 7 gives the second entry. The id must not be negative, since %
// keeps the sign and would index before the array.
inline Color Liquid(int id) {
  static const Color palette[] = {Color::Rgba(0xFF4F6DFF), Color::Rgba(0x3FA9FFFF), Color::Rgba(0xFFC93CFF),
                                  Color::Rgba(0x4CD97BFF), Color::Rgba(0xB072FFFF), Color::Rgba(0xFF8A3DFF)};
  return palette[id % 6];
}

inline Showcase BuildShowcase(Scene& scene, bool withSparks = true) {
  Showcase s;
  Node& background = scene.CreateNode("Background");
  background.Rect().SetStretch();
  background.AddComponent<Image>().SetSprite("background");

  Node& header = scene.CreateNode("Header");
  header.Rect().SetFixed({0.5f, 1}, {760, 150}, {0, -170});
  auto& headerImage = header.AddComponent<Image>();
  headerImage.SetSprite("panel_rounded");
  headerImage.type = Image::Type::Sliced;
  headerImage.color = Color::Rgba(0xFFFFFF30);
  s.title = &scene.CreateNode("Title", &header);
  s.title->Rect().SetStretch(20, 20, 10, 10);
  auto& title = s.title->AddComponent<Text>();
  title.text = "Level 12";
  title.fontSize = 76;
  title.SetFont(Font::Default(true));

  Node& board = scene.CreateNode("Board");
  board.Rect().SetFixed({0.5f, 0.5f}, {1000, 900}, {0, 40});
  auto& rows = board.AddComponent<VerticalLayoutGroup>();
  rows.spacing = 80;
  rows.childAlignment = ChildAlignment::MiddleCenter;
  // One list per flask, bottom unit first, with at most the four units passed as capacity. The
  // empty list gives a flask with no segments.
  const std::vector<std::vector<int>> contents = {{0, 1, 2, 0}, {1, 1, 3}, {2, 3, 0, 2}, {3, 0},
                                                  {4, 4, 4, 4}, {},        {5, 2},       {1}};
  for (int r = 0; r < 2; ++r) {
    Node& row = scene.CreateNode("Row", &board);
    // Four flasks of 150 and three gaps of 70 take 810 of the 1000; two rows of 390 and a gap of
    // 80 take 860 of the board's 900.
    row.Rect().sizeDelta = {1000, 390};
    auto& layout = row.AddComponent<HorizontalLayoutGroup>();
    layout.spacing = 70;
    layout.childAlignment = ChildAlignment::MiddleCenter;
    for (int c = 0; c < 4; ++c) {
      std::vector<Color> units;
      for (int id : contents[r * 4 + c]) units.push_back(Liquid(id));
      s.flasks.push_back(AddFlask(scene, row, units, 4));
    }
    layout.SetLayoutNow();
  }
  rows.SetLayoutNow();

  // The second flask of the top row pours into the first: tilted over it, with a stream.
  FlaskParts& giver = s.flasks[6];
  FlaskParts& receiver = s.flasks[3];
  giver.body->Rect().rotation = -62;
  giver.column->Rect().rotation = 62;
  // Only the body changes slot: the giver's root stays in its row and keeps the gap. The move
  // comes before the position, which is measured from the new parent.
  giver.body->SetParent(*receiver.root);
  giver.body->Rect().anchoredPosition = {-190, 250};
  Node& water = scene.CreateNode("WaterTarget", receiver.liquid);
  water.Rect().SetFixed({0.5f, 0.55f}, {10, 10});
  Node& streamNode = scene.CreateNode("Stream", receiver.root);
  streamNode.SetSiblingIndex(0);
  auto& stream = streamNode.AddComponent<LineRenderer>();
  stream.color = Liquid(5);
  stream.width = 22;
  stream.SetPoints({giver.mouth->GetHandle(), water.GetHandle()});

  Node& bar = scene.CreateNode("Buttons");
  bar.Rect().SetFixed({0.5f, 0}, {1000, 200}, {0, 180});
  auto& barLayout = bar.AddComponent<HorizontalLayoutGroup>();
  barLayout.spacing = 48;
  barLayout.childAlignment = ChildAlignment::MiddleCenter;
  const char* icons[] = {"icon_menu", "icon_undo", "icon_restart", "icon_extra_flask", "icon_sound_on"};
  const Color tints[] = {Color::Rgba(0x8E9BFFFF), Color::Rgba(0xFFB547FF), Color::Rgba(0x4CC9F0FF),
                         Color::Rgba(0x4CD97BFF), Color::Rgba(0xFF6FA5FF)};
  // icons and tints share the index, so both must keep five entries. Five buttons of 160 and four
  // gaps of 48 take 992 of the bar's 1000.
  for (int i = 0; i < 5; ++i) {
    Node& b = scene.CreateNode(icons[i], &bar);
    b.Rect().sizeDelta = {160, 160};
    auto& face = b.AddComponent<Image>();
    face.SetSprite("button_circle");
    face.color = tints[i];
    auto& button = b.AddComponent<Button>();
    Node& icon = scene.CreateNode("Icon", &b);
    icon.Rect().SetFixed({0.5f, 0.55f}, {82, 82});
    auto& iconImage = icon.AddComponent<Image>();
    iconImage.SetSprite(icons[i]);
    // Leaves pointer hits to the round face that carries the Button.
    iconImage.raycastTarget = false;
    if (i == 1) {
      s.undoButton = &b;
      s.undo = &button;
    }
  }
  barLayout.SetLayoutNow();

  Node& badge = scene.CreateNode("Badge");
  badge.Rect().SetFixed({0.5f, 0}, {420, 110}, {0, 400});
  auto& badgeImage = badge.AddComponent<Image>();
  badgeImage.SetSprite("button_rounded");
  badgeImage.type = Image::Type::Sliced;
  badgeImage.color = Color::Rgba(0xFFD166FF);
  Node& star = scene.CreateNode("Star", &badge);
  star.Rect().SetFixed({0, 0.5f}, {84, 84}, {64, 4});
  star.AddComponent<Image>().SetSprite("icon_star");
  Node& label = scene.CreateNode("Label", &badge);
  label.Rect().SetStretch(110, 24, 8, 0);
  auto& labelText = label.AddComponent<Text>();
  labelText.text = "Undo  3";
  labelText.fontSize = 50;
  labelText.color = Color::Rgba(0x5A3A00FF);
  labelText.alignment = TextAlign::Left;

  if (withSparks) {
    Node& sparkNode = scene.CreateNode("Sparks", s.flasks[4].root);
    sparkNode.Rect().SetFixed({0.5f, 1}, {10, 10}, {0, 10});
    auto& sparks = sparkNode.AddComponent<ParticleEmitter>();
    // A fixed seed set before the burst keeps the forty sparks the same from run to run, and
    // simulating a quarter of a second spreads them before the first frame is drawn.
    sparks.Seed(7);
    sparks.startColor = Liquid(4);
    sparks.endColor = Color::Rgba(0xFFFFFF00);
    sparks.Burst(40);
    sparks.Simulate(0.25f);
    s.sparks = &sparks;
    Node& check = scene.CreateNode("Check", s.flasks[4].root);
    check.Rect().SetFixed({0.5f, 1}, {90, 90}, {0, 70});
    auto& checkImage = check.AddComponent<Image>();
    checkImage.SetSprite("icon_check");
    checkImage.color = Color::Rgba(0x4CD97BFF);
    checkImage.type = Image::Type::Filled;
    checkImage.fillAmount = 1;
  }
  return s;
}

}  // namespace TestScenes
