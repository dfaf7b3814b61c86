/*
 * Shows the milk of the level just played being poured into the day's bottle. Show fills both
 * flasks and starts the pour; its end leads to OnPourEnded, which celebrates, reveals the Next
 * button and starts a timer that presses it for an idle player. Hide undoes all this, so the
 * pop-up can be shown again.
 */
#include "kitty/screens/ui_kitty_bottle_filling_pop_up.h"

#include "engine/tween/tweens.h"
#include "kitty/kitty_quest_controller.h"
#include "kitty/screens/kitty_milk.h"
#include "sound/sound.h"
#include "sound/sound_controller.h"

namespace Lumivar {

// Ends with the line fully visible: each round fades out and back in. A count of 3 takes 6 fade
// times, or 7 with the opening fade-in. Killing the old tweens first keeps two pulses from
// fighting over the alpha.
void PulseDottedLine(Engine::CanvasGroup& line, float fadeTime, int count, bool fadeInFirst) {
  Engine::TweenManager::Of(line.GetScene()).Kill(&line);
  line.alpha = fadeInFirst ? 0 : 1;
  auto sequence = Engine::Tweens::Sequence(line.GetScene());
  if (fadeInFirst) sequence.Append(Engine::Tweens::Fade(line, 1, fadeTime).SetEase(Engine::Ease::Linear));
  for (int i = 0; i < count; ++i) {
    sequence.Append(Engine::Tweens::Fade(line, 0, fadeTime).SetEase(Engine::Ease::Linear));
    sequence.Append(Engine::Tweens::Fade(line, 1, fadeTime).SetEase(Engine::Ease::Linear));
  }
  sequence.SetTarget(&line);
}

void UIKittyBottleFillingPopUp::Show() {
  const int k = kittyQuestController && kittyQuestController->LevelsController()
                    ? kittyQuestController->LevelsController()->CurrentLevelId()
                    : 1;
  UIFlask* bottle = bottleFlask.Get();
  UIFlask* from = fromFlask.Get();
  Engine::Node* layer = animationViewParent.Get();
  if (auto* next = nextButton.Get()) next->SetActive(false);
  if (bottle && from && layer) {
    // The bottle starts without the current level's share: at level 3 it holds 4 * 3 - 4 = 8
    // units, and the pour brings it to 12.
    bottle->Init(KittyMilk::Flask(FILLING_BOTTLE_SERVICE_ID, KittyMilk::BOTTLE_CAPACITY,
                                  KittyMilk::UNITS_PER_LEVEL * k - KittyMilk::UNITS_PER_LEVEL),
                 *layer);
    from->Init(KittyMilk::Flask(FILLING_FLASK_SERVICE_ID, KittyMilk::UNITS_PER_LEVEL, KittyMilk::UNITS_PER_LEVEL),
               *layer);
    // A refused pour goes straight to the end, or the Next button would never appear.
    if (!pour.Start(*from, *bottle, [this] { OnPourEnded(); })) OnPourEnded();
  } else {
    OnPourEnded();
  }
  if (auto* halo = haloLightAnimation.Get()) {
    halo->Show();
    halo->Play();
  }
  UIKittyPopUp::Show();
}

void UIKittyBottleFillingPopUp::OnPourEnded() {
  if (auto* confetti = confettiParticle.Get()) {
    confetti->GetNode()->SetActive(true);
    confetti->Burst(90);
  }
  SoundController::Play(Sound::LEVEL_COMPLETE);
  if (auto* line = dottedLineCanvasGroup.Get()) PulseDottedLine(*line, dottedLineFadeTime, dottedLinePuslingCount);
  if (auto* next = nextButton.Get()) next->SetActive(true);
  autoHideTimer = Engine::TimerQueue::Of(GetScene())
                      .After(
                          autoHideDelay, [this] { OnOkButtonClicked(); }, "UIKittyBottleFillingPopUp auto hide");
}

void UIKittyBottleFillingPopUp::OnOkButtonClicked() {
  // After a tap the timer must not press the button a second time.
  autoHideTimer.Cancel();
  UIKittyPopUp::OnOkButtonClicked();
}

void UIKittyBottleFillingPopUp::Hide() {
  autoHideTimer.Cancel();
  pour.Reset();
  if (auto* next = nextButton.Get()) next->SetActive(false);
  if (auto* halo = haloLightAnimation.Get()) halo->Hide();
  if (auto* confetti = confettiParticle.Get()) {
    confetti->Stop();
    confetti->Clear();
    confetti->GetNode()->SetActive(false);
  }
  UIKittyPopUp::Hide();
}

}  // namespace Lumivar
