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

constexpr Engine::Vec2 CENTRE = {0.5f, 0.5f};

MultiImageButton& NextButton(Node& parent) {
  Node& node = Child(parent, "Next", {0.5f, 0.3f}, {560, 170});
  Node& shadow = Child(node, "Shadow", CENTRE, {560, 170}, {0, -12});
  AddImage(shadow, "button_rounded", Color::Rgba(0x1F7A3A90), true);
  auto& plate = AddImage(Child(node, "Plate", CENTRE, {560, 170}), "button_rounded", Color::Rgba(0x52C46BFF), true);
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
  Node& level = Child(*anim.GetNode(), "Level", {0.5f, 0.5f}, {800, 100}, {0, 60});
  auto& levelText = level.AddComponent<Engine::Text>();
  levelText.fontSize = 56;
  levelText.color = Color::Rgba(0xFFFFFFE0);
  levelText.raycastTarget = false;
  levelText.SetFont(Engine::Font::Default(true));
  FitToBox(levelText, false);
  level.AddComponent<LocalizedTextFont>();
  view.levelText = Engine::HandleOf(levelText);
  view.SetShownImmediately(false);
  return view;
}

}  // namespace Lumivar::Prefabs
