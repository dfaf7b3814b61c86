/*
 * Keeps the slider, the "value/max" text and the mood icon in step with the number of levels done.
 * SetData places all three at once, while AddProgress lets the slider glide first and calls
 * SetView on arrival. The maximum is read back from the slider, so SetData has to run before the
 * other two can show the right text.
 */
#include "kitty/screens/ui_kitty_quest_progress_bar.h"

#include <cmath>

#include "engine/scene/node.h"
#include "engine/tween/tweens.h"
#include "kitty/kitty_quest_controller.h"
#include "kitty/screens/ui_kitty_quest_view.h"

namespace Lumivar {

void UIKittyQuestProgressBar::Initialize(UIKittyQuestView& view, KittyQuestController& controller) {
  kittyQuestView = &view;
  kittyQuestController = &controller;
}

void UIKittyQuestProgressBar::OnStart() {
  if (auto* b = button.Get()) clicks = b->onClick.Attach([this] { OnClick(); });
}

void UIKittyQuestProgressBar::SetData(int value, int min, int max) {
  if (auto* s = slider.Get()) {
    // A tween left over from AddProgress would go on moving the slider away from the value set
    // here.
    Engine::TweenManager::Of(GetScene()).Kill(s);
    s->minValue = static_cast<float>(min);
    s->maxValue = static_cast<float>(max);
    s->SetValue(static_cast<float>(value));
  }
  SetView(value);
}

void UIKittyQuestProgressBar::SetView(int value) {
  const int max = slider ? static_cast<int>(std::lround(slider->maxValue)) : 0;
  if (auto* text = valueText.Get()) text->SetText(std::to_string(value) + "/" + std::to_string(max));
  if (auto* image = iconImage.Get()) {
    // Both ends count and the first match wins: with ranges 0 to 3 and 3 to 6, the value 3 takes
    // the first icon. A value outside every range leaves the icon as it was.
    for (const auto& icon : icons) {
      if (icon.min <= value && value <= icon.max) {
        image->SetSprite(icon.Sprite);
        break;
      }
    }
  }
}

void UIKittyQuestProgressBar::AddProgress(int value) {
  Engine::Slider* s = slider.Get();
  if (!s) return;
  // From 3 with 1 added the target is 4; the text still reads 3 until the slider gets there.
  const int target = static_cast<int>(std::lround(s->Value())) + value;
  Engine::Tweens::Value(*s, static_cast<float>(target), animationTime).OnComplete([this, target] { SetView(target); });
}

void UIKittyQuestProgressBar::OnClick() {
  if (!kittyQuestController || !kittyQuestView) return;
  const KittyLevelsController* levels = kittyQuestController->LevelsController();
  const auto& level = levels ? levels->CurrentLevel() : nullptr;
  if (!level || level->IsLevelFinished()) return;
  kittyQuestView->ShowProgressView();
}

Engine::Vec2 UIKittyQuestProgressBar::IconPosition() const {
  return iconImage ? iconImage->GetNode()->Rect().Position() : Engine::Vec2{};
}

std::string UIKittyQuestProgressBar::IconSprite() const {
  return iconImage && iconImage->sprite ? iconImage->sprite->Name() : std::string();
}

}  // namespace Lumivar
