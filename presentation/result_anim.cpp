/*
 * Drives the timing and particles common to the result animations: showing or hiding goes through
 * UIBase first, then switches the particle node, then raises the matching event from a routine
 * after animationTime, or at once when the view is inactive.
 */
#include "presentation/result_anim.h"

#include <algorithm>

namespace Lumivar {

void ResultAnim::Show() {
  UIBase::Show();
  SetParticlesActive(true);
  if (IsActiveAndEnabled())
    StartRoutine(RaiseAfter(animationTime, &OnShow));
  else
    OnShow.Raise();
}

void ResultAnim::Hide() {
  UIBase::Hide();
  SetParticlesActive(false);
  if (IsActiveAndEnabled())
    StartRoutine(RaiseAfter(animationTime, &OnHide));
  else
    OnHide.Raise();
}

Engine::Routine ResultAnim::RaiseAfter(float seconds, Common::Event<>* event) {
  co_await Engine::WaitSeconds{seconds};
  event->Raise();
}

void ResultAnim::SetParticlesActive(bool active) {
  auto* node = particle.Get();
  if (!node) return;
  if (!active)
    for (auto* emitter : node->GetComponentsInChildren<Engine::ParticleEmitter>(true)) {
      emitter->Stop();
      emitter->Clear();
    }
  node->SetActive(active);
}

void ResultAnim::StartParticles() {
  auto* node = particle.Get();
  if (!node) return;
  auto emitters = node->GetComponentsInChildren<Engine::ParticleEmitter>(true);
  if (emitters.empty()) return;
  // Integer division shares the burst: 150 sparks over 7 emitters give 21 each. The minimum of 1
  // covers more emitters than sparks.
  const int each = std::max(1, particleBurst / static_cast<int>(emitters.size()));
  for (auto* emitter : emitters) {
    emitter->Burst(each);
    if (emitter->emissionRate > 0) emitter->Play();
  }
}

}  // namespace Lumivar
