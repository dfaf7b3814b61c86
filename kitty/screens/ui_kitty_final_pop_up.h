// UIKittyFinalPopUp: the day's tenth level is won. In four steps, each with its caption panel:
// 1. the last 4 units pour into the bottle (36 → 40), and the emptied small flask fades out;
// 2. popUp1Delay later the bowl slides in and the full bottle pours into it;
// 3. the bottle leaves to the right and the kitty laps its milk (bowlAnim, once);
// 4. the kitty leaves, a sleeping kitty slides in and falls asleep (sleepAnim, once, with the
//    sleep sound), and the pop-up closes when that ends.
// Steps three and four each have a skip control (OnFinishThirdAnimationButtonClick,
// OnFinishFourthAnimationButtonClick) that ends the step at once. Hiding puts every moved part
// back, so the next day's story starts from the authored scene.
#pragma once

#include "engine/scene/timer_queue.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/particle_emitter.h"
#include "kitty/screens/milk_pour.h"
#include "kitty/screens/ui_kitty_pop_up.h"
#include "presentation/ui_halo_light_animation.h"
#include "sound/sound_handler.h"

namespace Lumivar {

class UIKittyFinalPopUp : public UIKittyPopUp {
 public:
  static constexpr int FILLING_BOTTLE_SERVICE_ID = -1;
  static constexpr int FILLING_FLASK_SERVICE_ID = -2;
  static constexpr int FINAL_BOTTLE_SERVICE_ID = -3;
  static constexpr int FINAL_BOWL_SERVICE_ID = -4;

  float popUp1Delay = 1.5f;
  float secondPartMoveTime = 1;
  float fourthPartMoveTime = 1;
  Engine::Handle<Engine::Node> popUp1, popUp2, popUp3, popUp4;
  Engine::Handle<Engine::Node> animationViewParent;
  Engine::Handle<UIFlask> fromFlask;
  Engine::Handle<UIFlask> fillingBottleFlask;
  Engine::Handle<UIFlask> finalBottleFlask;
  Engine::Handle<Engine::Node> finalBottleFlaskView;
  Engine::Handle<UIFlask> bowlFlask;
  Engine::Handle<Engine::CanvasGroup> bowlFlaskCanvasGroup;
  Engine::Handle<Engine::Node> bowlFrontView;
  Engine::Handle<Engine::Node> fakeBowl;
  Engine::Handle<Engine::SkeletonAnimation> bowlKittySkeleton;
  std::string bowlAnim = "happy_bowl";
  Engine::Handle<Engine::SkeletonAnimation> sleepKittySkeleton;
  std::string sleepAnim = "sleep";
  Engine::Handle<Engine::Node> sleepKittyPosition;
  Engine::Handle<Engine::ParticleEmitter> particle;
  Engine::Handle<Engine::CanvasGroup> dottedLineCanvasGroup;
  Engine::Handle<UIHaloLightAnimation> haloLightAnimation;
  // The skip controls of steps three and four (shown during their step).
  Engine::Handle<Engine::Button> skipThirdButton, skipFourthButton;

  void Show() override;
  void Hide() override;
  void OnFinishThirdAnimationButtonClick();
  void OnFinishFourthAnimationButtonClick();
  // The skip control of the step running now (nothing before step three).
  void SkipCurrentStep();
  int Step() const { return step; }

  const char* PopUpName() const override { return "final"; }
  Engine::SkeletonAnimation* ShownKitty() const override;
  std::string TypeName() const override { return "UIKittyFinalPopUp"; }
  void OnStart() override;

 private:
  void StepOne();
  void OnFirstPourEnded();
  void StepTwo();
  void OnSecondPourEnded();
  void StepThree();
  void StepFour();
  void Finish();
  void ShowPanel(int number);
  void HideBowl();
  Engine::CanvasGroup* SmallFlaskGroup();
  void RestoreSmallFlask();
  void SetSkipButtons();

  int step = 0;
  MilkPour pour;
  Engine::TimerHandle delay;
  Engine::Handle<Engine::Node> bottleCopy;
  Common::Subscription animationEnded;
  Common::Subscriptions skipClicks;
  SoundHandlerPtr sleepSoundHandler;
  Engine::Vec2 fakeBowlPosition, bowlKittyPosition, sleepKittyStart;
  bool positionsRemembered = false;
};

}  // namespace Lumivar
