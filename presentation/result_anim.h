// ResultAnim: a one-shot result animation (level complete, flask solved, achievement won): a
// view that fades in and out like every view, with an optional particle object whose emitters
// burst when the animation plays.
//
// Contract:
// - Show(): the fade in, the particle object on, OnShow once the fade time has passed.
// - Hide(): the fade out, the particle object off (its sparks gone), OnHide once the fade time
//   has passed. Each call schedules its own event; a view not active in the scene (its fade
//   jumps) raises it at once.
// - Reset() puts the animation in its state before Play(); Play() runs it.
// - StartParticles(): every emitter under the particle object bursts `particleBurst` sparks
//   between them and, when it has an emission rate, keeps emitting.
#pragma once

#include "common/event.h"
#include "engine/scene/node.h"
#include "engine/ui/particle_emitter.h"
#include "flow/ui_base.h"

namespace Lumivar {

class ResultAnim : public UIBase {
 public:
  Engine::Handle<Engine::Node> particle;
  int particleBurst = 90;

  Common::Event<> OnShow;
  Common::Event<> OnHide;

  void Show() override;
  void Hide() override;
  virtual void Reset() {}
  virtual void Play() = 0;

  std::string TypeName() const override { return "ResultAnim"; }

 protected:
  void StartParticles();
  void SetParticlesActive(bool active);

 private:
  Engine::Routine RaiseAfter(float seconds, Common::Event<>* event);
};

}  // namespace Lumivar
