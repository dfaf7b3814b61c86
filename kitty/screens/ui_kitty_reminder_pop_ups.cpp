/*
 * Starts and stops the kitty's animation along with each reminder pop-up, and closes the streak
 * one when its animation completes.
 */
#include "kitty/screens/ui_kitty_reminder_pop_ups.h"

namespace Lumivar {

void UIKittyThreeDaysInactivePopUp::Show() {
  UIKittyPopUp::Show();
  PlayKitty(kittySkeleton.Get(), kittyAnim, true);
}

void UIKittyThreeDaysInactivePopUp::Hide() {
  DeactivateKitty(kittySkeleton.Get());
  UIKittyPopUp::Hide();
}

void UIKittyFourDaysActivePopUp::Show() {
  UIKittyPopUp::Show();
  Engine::SkeletonAnimation* kitty = kittySkeleton.Get();
  PlayKitty(kitty, kittyAnim, false);
  if (!kitty) return;
  animationEnded = kitty->OnComplete.Attach([this](const std::string& name) {
    // Completions of other animations are ignored. The subscription goes before OnFinished, so the
    // pop-up closes itself only once.
    if (name != kittyAnim) return;
    animationEnded.Reset();
    OnFinished();
  });
}

void UIKittyFourDaysActivePopUp::Hide() {
  animationEnded.Reset();
  DeactivateKitty(kittySkeleton.Get());
  UIKittyPopUp::Hide();
}

}  // namespace Lumivar
