#include "presentation/finish_prefabs.h"

#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "localization/localized_text_font.h"
#include "localization/text_keys.h"
#include "localization/translatable_text.h"
#include "presentation/multi_image_button.h"
#include "presentation/prefab_kit.h"
#include "presentation/result_prefabs.h"

namespace Lumivar::Prefabs {
namespace {

using Engine::Color;
using Engine::Node;

MultiImageButton& NextButton(Node& parent) {
  Node& node = Child(parent, "Next", {0.5f, 0.3f}, {560, 170});
  Node& shadow = Child(node, "Shadow", CENTRE, {560, 170}, {0, -12});
  AddImage(shadow, "button_rounded", Color::Rgba(0x1F7A3A90), true);
  auto& plate = AddImage(Child(node, "Plate", CENTRE, {560, 170}), "button_rounded", Theme::GREEN, true);
  plate.raycastTarget = true;
  Node& sheen = Child(*plate.GetNode(), "Sheen", {0.5f, 1}, {500, 50}, {0, -34});
  AddImage(sheen, "button_rounded", Color::Rgba(0xFFFFFF38), true);
  // Clear of the arrow, whatever the word.
  Node& label = Child(node, "Label", CENTRE, {330, 120}, {-55, 4});
  auto& text = label.AddComponent<Engine::Text>();
  text.fontSize = 66;
  text.color = Color::White();
  text.raycastTarget = false;
  DisplayFace(text);
  FitToBox(text, false);
  label.AddComponent<TranslatableText>(TextKeys::BUTTON_NEXT);
  Node& arrow = Child(node, "Arrow", {1, 0.5f}, {84, 84}, {-92, 2});
  auto& icon = AddImage(arrow, "icon_next");

  auto& button = node.AddComponent<MultiImageButton>();
  button.targetGraphic = Engine::HandleOf<Engine::Graphic>(plate);
  button.m_graphics = {Engine::HandleOf<Engine::Graphic>(plate), Engine::HandleOf<Engine::Graphic>(text),
                       Engine::HandleOf<Engine::Graphic>(icon)};
  return button;
}

// What the win earned, on a card under the title: the level's name and, in three columns, the
// moves, the undos left and the best. The card is opaque and drawn over the confetti, so the
// confetti flies behind it and never over the name.
void ResultCard(Node& anim, UIFinishView& view) {
  const Color ink = Theme::CAPTION_INK;
  // Wide enough that the longest caption ("Annulations restantes") stays readable on one line.
  const Engine::Vec2 size{940, 310};
  Node& card = Child(anim, "Card", CENTRE, size, {0, -70});
  AddImage(Child(card, "Shadow", CENTRE, size, {0, -12}), "panel_rounded", Color::Rgba(0x140C3C55), true);
  AddImage(Child(card, "Plate", CENTRE, size), "panel_rounded", Color::White(), true);
  auto& level = Words(Child(card, "Level", {0.5f, 1}, {720, 96}, {0, -64}), nullptr, 58, ink, true);
  DisplayFace(FitToBox(level, false));
  view.levelText = Engine::HandleOf(level);
  AddImage(Child(card, "Rule", {0.5f, 1}, {700, 4}, {0, -122}), "button_rounded", Color::Rgba(0xE4E1F4FF), true);
  const struct {
    const char* name;
    const char* key;
    Engine::Handle<Engine::Text>* target;
  } columns[] = {{"Moves", TextKeys::FINISH_MOVES, &view.movesText},
                 {"Undos", TextKeys::FINISH_UNDOS_LEFT, &view.undosText},
                 {"Best", TextKeys::FINISH_BEST, &view.bestText}};
  // The captions read as one row: on one line each, at the size the longest allows.
  std::vector<Engine::Handle<Engine::Text>> captions;
  for (int i = 0; i < 3; ++i) {
    Node& column = Child(card, columns[i].name, {0.5f, 0}, {300, 180}, {(i - 1) * 305.0f, 100});
    auto& caption = FitToBox(Words(Child(column, "Label", {0.5f, 1}, {300, 66}, {0, -34}), columns[i].key, 30,
                                   Color::Rgba(0x8C88B4FF), true),
                             false);
    captions.push_back(Engine::HandleOf(caption));
    auto& value =
        Words(Child(column, "Value", {0.5f, 0}, {240, 100}, {0, 52}), nullptr, 80, Color::Rgba(0x6A45F0FF), true);
    DisplayFace(FitToBox(value, false));
    *columns[i].target = Engine::HandleOf(value);
  }
  for (auto& caption : captions) caption->sizeGroup = captions;
  // Under the best column, across the card's lower edge, when the win beats an earlier best.
  Node& badge = Child(card, "NewBest", {1, 0}, {320, 80}, {-150, 0});
  AddImage(Child(badge, "Shadow", CENTRE, {320, 80}, {0, -6}), "panel_rounded", Color::Rgba(0xA8600090), true);
  AddImage(Child(badge, "Plate", CENTRE, {320, 80}), "panel_rounded", Color::Rgba(0xFFAA1DFF), true);
  DisplayFace(FitToBox(
      Words(Child(badge, "Text", CENTRE, {290, 64}, {0, 2}), TextKeys::FINISH_NEW_BEST, 40, Color::White(), true),
      false, 0.5f));
  badge.SetActive(false);
  view.newBestBadge = badge.GetHandle();
}

}  // namespace

UIFinishView& CreateFinishView(Node& parent) {
  Node& root = parent.AddChild("Finish");
  root.Rect().SetStretch();
  root.AddComponent<Engine::CanvasGroup>();
  auto& view = root.AddComponent<UIFinishView>();
  Node& veil = root.AddChild("Veil");
  veil.Rect().SetStretch();
  auto& shade = veil.AddComponent<Engine::Image>();
  shade.color = Color::Rgba(0x140C3C66);

  FinishDefaultAnim& anim = CreateFinishDefaultAnim(root);
  if (Node* title = anim.GetNode()->Find("Title/Text")) title->AddComponent<TranslatableText>(TextKeys::FINISH_TITLE);
  view.defaultAnim = Engine::HandleOf(anim);
  view.nextButton = Engine::HandleOf<Engine::Button>(NextButton(*anim.GetNode()));
  ResultCard(*anim.GetNode(), view);
  view.SetShownImmediately(false);
  return view;
}

}  // namespace Lumivar::Prefabs
