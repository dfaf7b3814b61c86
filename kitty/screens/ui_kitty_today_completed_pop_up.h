// UIKittyTodayCompletedPopUp: the kitty sleeps until the next local midnight. Opened by a tap
// on the sleeping kitty; it loops sleepAnim with the sleep sound and shows the time left, once
// a second, as HH:MM:SS ("07:05:09") in the translation of "kitty_today_completed_popup_text".
#pragma once

#include <chrono>
#include <string>

#include "engine/ui/text.h"
#include "kitty/screens/ui_kitty_pop_up.h"
#include "sound/sound_handler.h"

namespace Lumivar {

class KittyQuestController;

class UIKittyTodayCompletedPopUp : public UIKittyPopUp {
 public:
  Engine::Handle<Engine::SkeletonAnimation> kittySkeleton;
  std::string sleepAnim = "sleep";
  Engine::Handle<Engine::Text> descriptionText;
  KittyQuestController* kittyQuestController = nullptr;

  void Initialize(KittyQuestController& controller) { kittyQuestController = &controller; }
  void Show() override;
  void Hide() override;
  void OnOkButtonClicked() override;
  const char* PopUpName() const override { return "todayCompleted"; }
  Engine::SkeletonAnimation* ShownKitty() const override { return ActiveKitty(kittySkeleton); }
  bool IsShowing() const { return isShowing; }
  std::string TypeName() const override { return "UIKittyTodayCompletedPopUp"; }

  // Hours, minutes and seconds with two digits each; whole seconds (the part of a second left
  // is dropped); nothing below zero.
  static std::string FormatCooldown(std::chrono::nanoseconds left);

 private:
  Engine::Routine Timer();
  void SetDescription();

  bool isShowing = false;
  Engine::RoutineHandle timer;
  SoundHandlerPtr soundHandler;
};

}  // namespace Lumivar
