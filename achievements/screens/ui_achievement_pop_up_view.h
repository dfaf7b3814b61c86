// UIAchievementPopUpView: the small card that slides over the game when a pop-up achievement
// (display type PopUp) is passed: it drops in by showOffsetY, its check mark fills, and the
// view fades out hideDelay seconds after the card has arrived.
//
// Contract:
// - Only passes of PopUp achievements show the card; View passes belong to the achievement screen.
// - Every Show starts over from the card's rest position (remembered before the first frame or
//   the first Show) with an empty check mark, so a pass during a running pop-up replaces it
//   and its pending hide.
#pragma once

#include <string>

#include "achievements/achievement_manager.h"
#include "achievements/screens/ui_achievement_item.h"
#include "common/event.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "flow/ui_base.h"

namespace Lumivar {

class UIAchievementPopUpView : public UIBase {
 public:
  Engine::Handle<UIAchievementItem> achievementItem;
  Engine::Handle<Engine::Node> achievementRectTransform;
  float showOffsetY = -400;
  float showAnimTime = 0.5f;
  Engine::Handle<Engine::Image> checkMarkImage;
  float checkMarkAnimTime = 0.5f;
  float hideDelay = 2.5f;

  void Initialize(AchievementManager& manager);
  using UIBase::Show;
  void Show() override;

  void OnStart() override;
  std::string TypeName() const override { return "UIAchievementPopUpView"; }

 private:
  void RememberStart();
  void OnAchievementPassed(const AchievementPtr& achievement);
  Engine::Routine HideAfter(float seconds);

  AchievementManager* achievementManager = nullptr;
  Common::Subscription passed_;
  bool startKnown_ = false;
  Engine::Vec2 startPosition_{};
  Engine::TweenHandle move_;
  Engine::TweenHandle fill_;
  Engine::RoutineHandle hide_;
};

}  // namespace Lumivar
