/*
 * Turns the controller's current level id into a milk level and a kitty mood each time the pop-up
 * is shown.
 */
#include "kitty/screens/ui_kitty_progress_pop_up.h"

#include "engine/core/log.h"
#include "flow/config/kitty_config.h"
#include "kitty/kitty_quest_controller.h"
#include "kitty/screens/kitty_milk.h"
#include "sound/sound_controller.h"

namespace Lumivar {

const UIKittyProgressPopUp::AnimationData* UIKittyProgressPopUp::EntryFor(int levelsDone) const {
  // Both bounds are inclusive and the first match wins: with ranges 0–3 and 3–5, a count of 3
  // takes the first.
  for (const auto& entry : animations)
    if (entry.min <= levelsDone && levelsDone <= entry.max) return &entry;
  return nullptr;
}

void UIKittyProgressPopUp::Show() {
  // Without a controller the count is 0 and the bottle is empty.
  const int done = kittyQuestController && kittyQuestController->LevelsController()
                       ? kittyQuestController->LevelsController()->CurrentLevelId()
                       : 0;
  // Three levels done give 4 × 3 = 12 units of 40.
  bottle = KittyMilk::Flask(FILLING_BOTTLE_SERVICE_ID, KittyMilk::BOTTLE_CAPACITY, KittyMilk::UNITS_PER_LEVEL * done);
  if (auto* view = bottleFlask.Get(); view && flaskLayer) view->Init(bottle, *flaskLayer.Get());
  if (const AnimationData* entry = EntryFor(done)) {
    PlayKitty(kittySkeleton.Get(), entry->Animation, true);
    soundHandler = SoundController::Play(entry->SoundKey);
  } else {
    Engine::Log::Warning("Kitty progress: no mood for {} levels done", done);
  }
  UIKittyPopUp::Show();
}

void UIKittyProgressPopUp::OnOkButtonClicked() {
  DeactivateKitty(kittySkeleton.Get());
  // The handle is given up as it is stopped, so a second press does not stop it again.
  if (soundHandler) std::exchange(soundHandler, nullptr)->Stop();
  UIKittyPopUp::OnOkButtonClicked();
}

}  // namespace Lumivar
