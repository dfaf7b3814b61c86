// UIKittyPopUp: the base of the Kitty quest's pop-ups. Whoever opens one gives the callback
// that decides what comes next; the pop-up calls it once when its story ends or its OK (or
// next) button is pressed.
//
// Contract:
// - Enter(callback) keeps the callback and shows the pop-up (the pop-up's own Show, which
//   starts its story); Exit() hides it; InvokeOnClosed() calls the callback at most once per
//   Enter, so a button pressed twice or a timer racing a tap cannot open two screens.
// - okButton is the pop-up's OK or next button; a tap on it runs OnOkButtonClicked.
// - OnBack (the back key) closes the pop-up as its own control does: OK by default, also
//   while that button waits to appear; a story without one ends at once.
// - Kitty helpers: a kitty skeleton is activated and played by name, and deactivated when the
//   pop-up hides.
#pragma once

#include <functional>
#include <string>

#include "common/event.h"
#include "engine/scene/handle.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/ui/button.h"
#include "flow/ui_base.h"

namespace Lumivar {

class UIKittyPopUp : public UIBase {
 public:
  std::function<void()> OnPopUpClosed;
  Engine::Handle<Engine::Button> okButton;

  void Enter(std::function<void()> onPopUpClosed);
  void Exit() { Hide(); }
  void InvokeOnClosed();
  virtual void OnOkButtonClicked();
  virtual void OnBack() { OnOkButtonClicked(); }

  // The name the automation dump gives this pop-up ("firstStart", "final", …).
  virtual const char* PopUpName() const = 0;
  // The kitty this pop-up shows (the automation dump names its animation); none: no kitty.
  virtual Engine::SkeletonAnimation* ShownKitty() const { return nullptr; }
  // The words the pop-up shows now, one text a line (a forced break starts a line too), in
  // drawing order; its buttons' labels are not counted. Empty while it shows none.
  std::string ShownText() const;

  void OnStart() override;

 protected:
  // Activates the kitty's node and plays the animation from its start.
  static void PlayKitty(Engine::SkeletonAnimation* kitty, const std::string& animation, bool loop);
  static void DeactivateKitty(Engine::SkeletonAnimation* kitty);
  static Engine::SkeletonAnimation* ActiveKitty(const Engine::Handle<Engine::SkeletonAnimation>& kitty);

 private:
  Common::Subscription okClicks;
};

}  // namespace Lumivar
