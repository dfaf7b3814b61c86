/*
 * Scales the title with one tween and starts the particles; Reset() and Play() first kill the
 * title's running tweens, so an older one cannot go on changing the scale.
 */
#include "presentation/finish_default_anim.h"

#include "engine/tween/tween_manager.h"
#include "engine/tween/tweens.h"

namespace Lumivar {

void FinishDefaultAnim::Reset() {
  auto* text = textTransform.Get();
  if (!text) return;
  Engine::TweenManager::Of(GetScene()).Kill(text);
  text->Rect().localScale = {0, 0};
}

void FinishDefaultAnim::Play() {
  if (auto* text = textTransform.Get()) {
    Engine::TweenManager::Of(GetScene()).Kill(text);
    Engine::Tweens::Scale(*text, 1.0f, textScaleAnimTime).SetEase(Engine::Ease::OutBack);
  }
  StartParticles();
}

}  // namespace Lumivar
