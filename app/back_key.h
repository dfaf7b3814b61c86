// BackKey: Escape (the desktop's back button; a phone's back arrives as Escape too) closes the topmost
// pop-up or leaves the screen the way its own close control would. The game screen closes its
// profile pop-up itself; this handles what lies above it.
//
// Order: the debug panel; a Kitty pop-up; then the current screen — rate-us closes, the achievement screen
// skips to its next pass. Other screens keep Escape to themselves (the finish screen waits for
// its next button; the game screen has nothing to go back to).
#pragma once

#include "common/event.h"
#include "engine/scene/component.h"

namespace Lumivar {

class DebugView;
class UIAchievementView;
class UIController;
class UIRateView;
class UIKittyQuestView;
class DesktopInAppReview;

class BackKey : public Engine::Component {
 public:
  UIController* uiController = nullptr;
  DebugView* debugView = nullptr;
  UIRateView* rateView = nullptr;
  UIAchievementView* achievementView = nullptr;
  // A Kitty pop-up (on its screen or over the game screen) closes as its OK would.
  UIKittyQuestView* kittyQuestView = nullptr;
  // The store's review sheet, above everything: back leaves it as "not now" does.
  DesktopInAppReview* review = nullptr;

  // True when the press closed or left something.
  bool OnBack();

  std::string TypeName() const override { return "BackKey"; }

 protected:
  void OnStart() override;

 private:
  Common::Subscription keys;
};

}  // namespace Lumivar
