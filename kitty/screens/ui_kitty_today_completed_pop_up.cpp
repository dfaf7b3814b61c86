/*
 * Runs the sleeping kitty, its looping sound and a countdown for as long as the pop-up is up. Show
 * starts all three and first stops any sound or timer left from an earlier Show, so they do not
 * double up.
 */
#include "kitty/screens/ui_kitty_today_completed_pop_up.h"

#include <cstdio>

#include "flow/config/kitty_config.h"
#include "kitty/kitty_quest_controller.h"
#include "localization/localization_manager.h"
#include "sound/sound.h"
#include "sound/sound_controller.h"

namespace Lumivar {

std::string UIKittyTodayCompletedPopUp::FormatCooldown(std::chrono::nanoseconds left) {
  using namespace std::chrono;
  // 25509.9 s is cut to 25509, which gives 07:05:09; a time already past gives 00:00:00. Hours are
  // not wrapped into days.
  const auto total = std::max<long long>(0, duration_cast<seconds>(left).count());
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", total / 3600, total / 60 % 60, total % 60);
  return text;
}

void UIKittyTodayCompletedPopUp::Show() {
  PlayKitty(kittySkeleton.Get(), sleepAnim, true);
  if (soundHandler) soundHandler->Stop();
  soundHandler = SoundController::Play(Sound::KITTY_SLEEP_COMPLETE, true);
  // Must be true before the routine starts, since Timer tests it on its first pass and would end
  // at once.
  isShowing = true;
  StopRoutine(timer);
  SetDescription();
  UIKittyPopUp::Show();
  timer = StartRoutine(Timer());
}

void UIKittyTodayCompletedPopUp::SetDescription() {
  if (!descriptionText || !kittyQuestController) return;
  descriptionText->SetText(LocalizationManager::GetTranslate(KittyConstants::KITTY_TODAY_COMPLETED_POPUP_TEXT_KEY,
                                                             {FormatCooldown(kittyQuestController->CooldownTime())}));
}

Engine::Routine UIKittyTodayCompletedPopUp::Timer() {
  while (isShowing) {
    SetDescription();
    co_await Engine::WaitSeconds{1};
  }
}

void UIKittyTodayCompletedPopUp::OnOkButtonClicked() {
  // The exchange empties the handle, so a second tap finds nothing to stop.
  if (soundHandler) std::exchange(soundHandler, nullptr)->Stop();
  UIKittyPopUp::OnOkButtonClicked();
}

void UIKittyTodayCompletedPopUp::Hide() {
  DeactivateKitty(kittySkeleton.Get());
  StopRoutine(timer);
  timer = {};
  isShowing = false;
  UIKittyPopUp::Hide();
}

}  // namespace Lumivar
