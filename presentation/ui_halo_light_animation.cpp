/*
 * Builds both endless tweens once and from then on only pauses and resumes them, so the light
 * continues from the angle and size at which it was hidden.
 */
#include "presentation/ui_halo_light_animation.h"

#include "engine/tween/tween_manager.h"
#include "engine/tween/tweens.h"

namespace Lumivar {

void UIHaloLightAnimation::OnStart() { Prepare(); }

void UIHaloLightAnimation::Prepare() {
  // The flag is set only once a light is found, so a later Play can still prepare the tweens.
  if (prepared_) return;
  auto* light = lightTransform.Get();
  if (!light) return;
  prepared_ = true;
  light->Rect().localScale = {lightPulseScaleMin, lightPulseScaleMin};
  // Targeted at this view, not the light, so stopping the light's other animations keeps them.
  pulse_ = Engine::Tweens::Scale(*light, lightPulseScaleMax, lightScaleChangeInterval)
               .SetEase(Engine::Ease::Linear)
               .SetLoops(-1, Engine::LoopType::Yoyo)
               .SetTarget(this);
  pulse_.Pause();
  // Incremental loops add 180 degrees each time, 0 to 180 to 360, so at the default 50 seconds a
  // full turn takes 100.
  turn_ = Engine::Tweens::Rotate(*light, light->Rect().rotation + 180, lightRotationTime)
              .SetEase(Engine::Ease::Linear)
              .SetLoops(-1, Engine::LoopType::Incremental)
              .SetTarget(this);
  turn_.Pause();
}

void UIHaloLightAnimation::Play() {
  Prepare();
  pulse_.Play();
  turn_.Play();
}

void UIHaloLightAnimation::Hide() {
  UIBase::Hide();
  pulse_.Pause();
  turn_.Pause();
  if (auto* light = lightTransform.Get()) Engine::TweenManager::Of(GetScene()).Kill(light);
}

}  // namespace Lumivar
