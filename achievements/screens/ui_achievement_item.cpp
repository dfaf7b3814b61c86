/*
 * Fills one achievement card and runs its two light flares. SetData stores the achievement, lets
 * UpdateData write it into whichever parts are wired, and returns the flares to rest; UpdateData
 * can also be called alone to refresh the figures without touching a sweep. The flares' rest
 * positions are read once and shared by SetData and PlayLightFlareAnimation.
 */
#include "achievements/screens/ui_achievement_item.h"

#include <fmt/format.h>

#include "engine/tween/tweens.h"
#include "localization/localization_manager.h"
#include "presentation/ui_resources.h"

namespace Lumivar {

namespace {

// The cast drops the fraction instead of rounding: 2.9 is shown as 2.
std::string Count(float value) { return fmt::format("{}", static_cast<long long>(value)); }

}  // namespace

bool UIAchievementItem::LooksPassed() const {
  if (!achievement_) return false;
  return achievement_->IsPassed() || (achievement_->IsRePassable() && achievement_->PassedTimes() > 0);
}

void UIAchievementItem::SetData(AchievementPtr achievement) {
  // This must come before ResetFlares, which would otherwise move both flares to the default x of
  // 0.
  RememberFlareStarts();
  achievement_ = std::move(achievement);
  UpdateData();
  ResetFlares();
}

void UIAchievementItem::UpdateData() {
  if (!achievement_) return;
  const bool passed = LooksPassed();
  if (auto* background = backgroundImage.Get())
    background->color = passed ? backgroundPassedSprite : backgroundNotPassedSprite;
  if (auto* icon = iconImage.Get())
    icon->sprite =
        UIResources::GetSpriteResources(passed ? achievement_->IconPassedKey() : achievement_->IconNotPassedKey());

  if (achievement_->IsRePassable()) {
    const bool badge = achievement_->PassedTimes() > 0;
    if (auto* wrapper = passedCountWrapper.Get()) wrapper->SetActive(badge);
    if (auto* count = passedCountText.Get()) count->SetText(std::to_string(achievement_->PassedTimes()));
  } else {
    if (auto* wrapper = passedCountWrapper.Get()) wrapper->SetActive(false);
    if (auto* slider = progressSlider.Get()) slider->GetNode()->SetActive(!achievement_->IsPassed());
  }

  if (auto* header = headerText.Get()) {
    const std::string key = achievement_->DisplayNameKey();
    const std::string name = key.empty() ? std::string() : LocalizationManager::GetTranslate(key);
    header->SetText(name);
    // An empty key or translation switches the whole header node off, and a later achievement with
    // a name switches it on again.
    header->GetNode()->SetActive(!name.empty());
  }
  if (auto* description = descriptionText.Get())
    description->SetText(LocalizationManager::GetTranslate(achievement_->DescriptionKey()));
  if (auto* slider = progressSlider.Get()) {
    // The range is set before the value, so the value is placed in this achievement's range and
    // not in the previous one's.
    slider->minValue = 0;
    slider->maxValue = achievement_->ConditionValue();
    slider->SetValueWithoutNotify(achievement_->ProgressValue());
  }
  if (auto* progress = progressText.Get())
    progress->SetText(
        fmt::format("{}/{}", Count(achievement_->ProgressValue()), Count(achievement_->ConditionValue())));
}

void UIAchievementItem::RememberFlareStarts() {
  // Later calls may come in mid-sweep, when the current x is no longer the rest position.
  if (flareStartsKnown_) return;
  flareStartsKnown_ = true;
  if (auto* flare = lightFlareTransform.Get()) flareStartX_ = flare->Rect().anchoredPosition.x;
  if (auto* flare = lightFlareIconTransform.Get()) flareIconStartX_ = flare->Rect().anchoredPosition.x;
}

void UIAchievementItem::ResetFlares() {
  // The tweens are stopped first, since a running one would overwrite the x restored below.
  flareTween_.Kill();
  flareIconTween_.Kill();
  if (auto* flare = lightFlareTransform.Get()) flare->Rect().anchoredPosition.x = flareStartX_;
  if (auto* flare = lightFlareIconTransform.Get()) flare->Rect().anchoredPosition.x = flareIconStartX_;
}

void UIAchievementItem::PlayLightFlareAnimation() {
  RememberFlareStarts();
  ResetFlares();
  if (auto* flare = lightFlareTransform.Get())
    flareTween_ = Engine::Tweens::AnchorPosX(*flare, lightFlareDestinationPosX, lightFlareMoveAnimTime)
                      .SetDelay(lightFlarePlayDelay);
  if (auto* flare = lightFlareIconTransform.Get())
    flareIconTween_ = Engine::Tweens::AnchorPosX(*flare, lightFlareIconDestinationPosX, lightFlareMoveAnimTime)
                          .SetDelay(lightFlarePlayDelay);
}

}  // namespace Lumivar
