// UIKittyBottleFillingPopUp: after each won Kitty level that does not complete the day, a
// small flask of milk pours its 4 units into the day's bottle (4 × (k − 1) → 4 × k after the
// k-th level). When the pour ends: confetti, "LEVEL_COMPLETE", the dotted line pulses, the
// next button shows and the pop-up closes itself autoHideDelay (6 s) later unless the button
// comes first.
#pragma once

#include "engine/scene/timer_queue.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/particle_emitter.h"
#include "kitty/screens/milk_pour.h"
#include "kitty/screens/ui_kitty_pop_up.h"
#include "presentation/ui_halo_light_animation.h"

namespace Lumivar {

class KittyQuestController;

class UIKittyBottleFillingPopUp : public UIKittyPopUp {
 public:
  static constexpr int FILLING_BOTTLE_SERVICE_ID = -1;
  static constexpr int FILLING_FLASK_SERVICE_ID = -2;

  float dottedLineFadeTime = 0.3f;
  int dottedLinePuslingCount = 3;
  float autoHideDelay = 6;
  Engine::Handle<Engine::Node> animationViewParent;
  Engine::Handle<UIFlask> fromFlask;
  Engine::Handle<UIFlask> bottleFlask;
  Engine::Handle<Engine::ParticleEmitter> confettiParticle;
  Engine::Handle<Engine::CanvasGroup> dottedLineCanvasGroup;
  Engine::Handle<Engine::Node> nextButton;
  Engine::Handle<UIHaloLightAnimation> haloLightAnimation;
  KittyQuestController* kittyQuestController = nullptr;

  void Initialize(KittyQuestController& controller) { kittyQuestController = &controller; }
  void Show() override;
  void OnOkButtonClicked() override;
  void Hide() override;
  const char* PopUpName() const override { return "bottleFilling"; }
  std::string TypeName() const override { return "UIKittyBottleFillingPopUp"; }

  bool IsAutoHidePending() const { return autoHideTimer.Pending(); }
  bool IsPouring() const { return pour.Pending(); }

 private:
  void OnPourEnded();

  MilkPour pour;
  Engine::TimerHandle autoHideTimer;
};

// Fades a dotted line to 0 and back to 1, `count` times, each way over `fadeTime`; with
// fadeInFirst it first fades in from transparent.
void PulseDottedLine(Engine::CanvasGroup& line, float fadeTime, int count, bool fadeInFirst = false);

}  // namespace Lumivar
