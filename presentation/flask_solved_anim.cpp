#include "presentation/flask_solved_anim.h"

#include <algorithm>

#include "engine/tween/tweens.h"

namespace Lumivar {

void FlaskSolvedAnim::OnCreated() { GetNode()->Rect().anchoredPosition = {0, 0}; }

void FlaskSolvedAnim::SetLightColor(Engine::Color color) {
  if (auto* light = lightImage.Get()) light->color = color.WithAlpha(light->color.a);
  // The sparkles take the liquid's colour too, brightened so they read on the glass.
  if (auto* node = particle.Get())
    for (auto* emitter : node->GetComponentsInChildren<Engine::ParticleEmitter>(true)) {
      emitter->startColor = Engine::Lerp(color, Engine::Color::White(), 0.45f).WithAlpha(1);
      emitter->endColor = color.WithAlpha(0);
    }
}

void FlaskSolvedAnim::Play() {
  Show();
  if (auto* light = lightImage.Get(); light && light->GetNode()) {
    // The glow pops open and keeps turning while it is shown.
    Engine::Node& node = *light->GetNode();
    node.Rect().localScale = {0.3f, 0.3f};
    Engine::Tweens::Scale(node, 1.0f, 0.45f).SetEase(Engine::Ease::OutBack);
    Engine::Tweens::Rotate(node, node.Rect().rotation + 90, destroyTime).SetEase(Engine::Ease::Linear);
  }
  StartParticles();
  StartRoutine(HideThenDestroy(hideDelay, destroyTime));
}

Engine::Routine FlaskSolvedAnim::HideThenDestroy(float hide, float destroy) {
  co_await Engine::WaitSeconds{hide};
  Hide();
  co_await Engine::WaitSeconds{std::max(0.0f, destroy - hide)};
  GetNode()->Destroy();
}

}  // namespace Lumivar
