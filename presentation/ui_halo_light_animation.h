// UIHaloLightAnimation: the slowly turning, breathing light behind the Kitty pop-ups' hero.
//
// Before its first frame (or the first Play) the light is set to lightPulseScaleMin and two
// endless animations are prepared, paused: a pulse to lightPulseScaleMax and back
// (lightScaleChangeInterval each way) and a half turn every lightRotationTime that continues
// without end, both linear. Play() runs them; Hide() fades the view out, pauses both and
// stops whatever else animates the light.
#pragma once

#include "engine/scene/node.h"
#include "engine/tween/tween.h"
#include "flow/ui_base.h"

namespace Lumivar {

class UIHaloLightAnimation : public UIBase {
 public:
  Engine::Handle<Engine::Node> lightTransform;
  float lightRotationTime = 50;
  float lightScaleChangeInterval = 1;
  float lightPulseScaleMin = 0.7f;
  float lightPulseScaleMax = 0.9f;

  void Play();
  void Hide() override;
  void SetFadeAnimationTime(float time) { animationTime = time; }

  void OnStart() override;
  std::string TypeName() const override { return "UIHaloLightAnimation"; }

 private:
  void Prepare();
  bool prepared_ = false;
  Engine::TweenHandle pulse_, turn_;
};

}  // namespace Lumivar
