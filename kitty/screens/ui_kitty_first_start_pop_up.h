// UIKittyFirstStartPopUp: the kitten introduces itself. It looks around and cries; its empty
// bowl slides in and it says it is hungry; then kitten and bowl slide away, the milk bottle
// slides in under a pulsing dotted ring and a halo, with the rule of the quest. OK closes it.
//
// Timeline from Show: the kitty plays kittyAnim once with "KITTY_CRYING_LOOK"; after 1 s the
// bowl moves to the bowl position over 1 s (OutQuad); on arrival the welcome text shows; 6 s
// later it hides, the wrapper moves off to the left and the bottle to the centre, both over
// 1 s; 1 s after the bottle arrives the dotted line fades in over dottedLineFadeTime and
// pulses dottedLinePuslingCount times, the halo starts and the bottle text shows.
#pragma once

#include "engine/tween/tween.h"
#include "engine/ui/canvas_group.h"
#include "kitty/screens/ui_kitty_pop_up.h"
#include "presentation/ui_halo_light_animation.h"

namespace Lumivar {

class UIKittyFirstStartPopUp : public UIKittyPopUp {
 public:
  static constexpr float MOVE_TIME = 1.0f;
  static constexpr float SHOW_TEXT1_DELAY = 1.0f;
  static constexpr float RUN_SECOND_ANIMATION_DELAY = 6.0f;
  static constexpr float ENABLE_LIGHT_AND_TEXT_DELAY = 1.0f;

  float dottedLineFadeTime = 0.3f;
  int dottedLinePuslingCount = 3;
  Engine::Handle<Engine::Node> welcomeTextContainer;
  Engine::Handle<Engine::Node> wrapper;
  Engine::Handle<Engine::Node> bowlTransform;
  Engine::Handle<Engine::Node> bowlPositionTransform;
  Engine::Handle<Engine::Node> kittyTransform;
  Engine::Handle<Engine::SkeletonAnimation> kittySkeleton;
  std::string kittyAnim = "crying_look";
  Engine::Handle<Engine::Node> bottleTransform;
  Engine::Handle<Engine::CanvasGroup> dottedLineCanvasGroup;
  Engine::Handle<Engine::Node> bottleTextContainer;
  Engine::Handle<UIHaloLightAnimation> haloLightAnimation;

  void Show() override;
  void Hide() override;
  const char* PopUpName() const override { return "firstStart"; }
  Engine::SkeletonAnimation* ShownKitty() const override { return ActiveKitty(kittySkeleton); }
  std::string TypeName() const override { return "UIKittyFirstStartPopUp"; }

  void OnStart() override;

 private:
  void RecordPlaces();
  void RestorePlaces();
  Engine::Routine Story();
  void StartBowlMove();
  void StartSecondMove();

  Engine::RoutineHandle story;
  Engine::TweenHandle moving;  // what the story waits for
  bool placesRecorded = false;
  Engine::Vec2 wrapperStart, bowlStart, bottleStart;
};

}  // namespace Lumivar
