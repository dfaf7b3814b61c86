// The two reminder pop-ups of the Kitty quest.
// - UIKittyThreeDaysInactivePopUp: the player was away three days or more; the kitty loops
//   kittyAnim (it misses the player) until OK.
// - UIKittyFourDaysActivePopUp: a streak of four days or more; the kitty plays kittyAnim once
//   and the pop-up closes itself when it ends (OnFinished does the same for a control).
#pragma once

#include "kitty/screens/ui_kitty_pop_up.h"

namespace Lumivar {

class UIKittyThreeDaysInactivePopUp : public UIKittyPopUp {
 public:
  Engine::Handle<Engine::SkeletonAnimation> kittySkeleton;
  std::string kittyAnim = "sad";

  void Show() override;
  void Hide() override;
  const char* PopUpName() const override { return "threeDaysInactive"; }
  Engine::SkeletonAnimation* ShownKitty() const override { return ActiveKitty(kittySkeleton); }
  std::string TypeName() const override { return "UIKittyThreeDaysInactivePopUp"; }
};

class UIKittyFourDaysActivePopUp : public UIKittyPopUp {
 public:
  Engine::Handle<Engine::SkeletonAnimation> kittySkeleton;
  std::string kittyAnim = "happy_jump";

  void Show() override;
  void Hide() override;
  void OnFinished() { OnOkButtonClicked(); }
  const char* PopUpName() const override { return "fourDaysActive"; }
  Engine::SkeletonAnimation* ShownKitty() const override { return ActiveKitty(kittySkeleton); }
  std::string TypeName() const override { return "UIKittyFourDaysActivePopUp"; }

 private:
  Common::Subscription animationEnded;
};

}  // namespace Lumivar
