/*
 * Shows a card when the manager reports a passed achievement whose display type is PopUp. The
 * handler fills the card and calls Show, which slides it in, then fills the check mark and starts
 * the routine that hides the view.
 */
#include "achievements/screens/ui_achievement_pop_up_view.h"

#include "engine/tween/tweens.h"

namespace Lumivar {

void UIAchievementPopUpView::Initialize(AchievementManager& manager) {
  achievementManager = &manager;
  passed_ = manager.OnAchievementPassed.Attach([this](const AchievementPtr& a) { OnAchievementPassed(a); });
}

void UIAchievementPopUpView::OnStart() { RememberStart(); }

void UIAchievementPopUpView::RememberStart() {
  // Read once: after a slide the card sits at its end position, and taking that as the start would
  // add showOffsetY twice.
  if (startKnown_) return;
  startKnown_ = true;
  if (auto* card = achievementRectTransform.Get()) startPosition_ = card->Rect().anchoredPosition;
}

void UIAchievementPopUpView::OnAchievementPassed(const AchievementPtr& achievement) {
  if (!achievement || achievement->DisplayType() != AchievementDisplayType::PopUp) return;
  if (auto* item = achievementItem.Get()) item->SetData(achievement);
  Show();
}

void UIAchievementPopUpView::Show() {
  RememberStart();
  // A new pass can interrupt a running show. The old hide routine must be stopped too, or it would
  // close the new pop-up early.
  move_.Kill();
  fill_.Kill();
  if (hide_) StopRoutine(hide_);
  hide_ = {};
  auto* card = achievementRectTransform.Get();
  if (card) card->Rect().anchoredPosition = startPosition_;
  if (auto* group = CanvasGroup()) group->alpha = 1;
  UIBase::Show();
  if (auto* check = checkMarkImage.Get()) check->fillAmount = 0;
  if (!card) return;
  move_ = Engine::Tweens::AnchorPosY(*card, startPosition_.y + showOffsetY, showAnimTime).OnComplete([this] {
    if (auto* check = checkMarkImage.Get()) {
      check->fillAmount = 0;
      fill_ = Engine::Tweens::To(
          GetScene(), [this] { return checkMarkImage ? checkMarkImage->fillAmount : 1.0f; },
          [this](float v) {
            if (auto* image = checkMarkImage.Get()) image->fillAmount = v;
          },
          1.0f, checkMarkAnimTime);
      fill_.SetTarget(check).SetLink(*check->GetNode());
    }
    if (IsActiveAndEnabled()) {
      // The delay runs from the end of the slide, alongside the check mark's fill and not after
      // it.
      hide_ = StartRoutine(HideAfter(hideDelay));
    } else {
      Hide();
    }
  });
}

Engine::Routine UIAchievementPopUpView::HideAfter(float seconds) {
  co_await Engine::WaitSeconds{seconds};
  // Cleared so that a later Show does not try to stop this finished routine.
  hide_ = {};
  Hide();
}

}  // namespace Lumivar
