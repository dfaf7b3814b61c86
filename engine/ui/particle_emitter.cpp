/*
 * Keeps a list of short-lived particles in canvas space. Burst and the continuous rate both go
 * through Spawn, Simulate ages, moves and removes particles, and DrawBegin derives colour and size
 * from each one's age.
 */
#include "engine/ui/particle_emitter.h"

#include <cmath>
#include <numbers>

#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace Engine {

ParticleEmitter::ParticleEmitter()
    : sprite(SpriteLibrary::Shared().Get("particle_soft")), random_(Random::CreateFresh()) {}

void ParticleEmitter::Burst(int count) {
  for (int i = 0; i < count; ++i) Spawn();
}

void ParticleEmitter::Spawn() {
  // At the limit new sparks are dropped, not queued.
  if (particles_.size() >= maxParticles || !GetNode()) return;
  const float angle = (direction + random_.Range(-spread / 2, spread / 2)) * std::numbers::pi_v<float> / 180;
  const float speed = random_.Range(speedMin, speedMax);
  Vec2 origin = GetNode()->Rect().Position();
  if (spawnRadius > 0) {
    const float a = random_.Range(0.0f, 2 * std::numbers::pi_v<float>);
    // The square root spreads sparks evenly over the disc; a plain random radius would crowd them
    // towards the centre.
    const float r = spawnRadius * std::sqrt(random_.Value());
    origin += Vec2{std::cos(a) * r, std::sin(a) * r};
  }
  // A lifetime of 1.2 with variance 0.3 gives 0.84 to 1.56 seconds. The floor of 0.05 keeps the
  // division by lifetime in DrawBegin valid even at large variances.
  const float life = lifetime * (1 + random_.Range(-lifetimeVariance, lifetimeVariance));
  particles_.push_back({origin, {std::cos(angle) * speed, std::sin(angle) * speed}, 0, std::max(life, 0.05f)});
}

void ParticleEmitter::Simulate(float seconds) {
  if (seconds <= 0) return;
  for (auto& p : particles_) {
    p.age += seconds;
    p.velocity.y += gravity * seconds;
    p.position += p.velocity * seconds;
  }
  // Removing the dead before emitting frees their places under maxParticles, and new sparks are
  // first drawn at their origin.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  if (playing_ && emissionRate > 0) {
    // Carries fractions of a spark between frames: a rate of 30 at 60 frames per second adds 0.5
    // each time, so one appears every second frame.
    emitDebt_ += emissionRate * seconds;
    while (emitDebt_ >= 1) {
      Spawn();
      // Paid even when Spawn refuses, so no backlog bursts out once there is room again.
      emitDebt_ -= 1;
    }
  }
}

void ParticleEmitter::OnUpdate() {
  if (!GetNode()) return;
  Scene& scene = GetNode()->GetScene();
  Simulate(scene.Time().deltaTime);
  if (!particles_.empty() || (playing_ && emissionRate > 0)) scene.RequestFrame();
}

void ParticleEmitter::DrawBegin(DrawContext& context) {
  if (!sprite) return;
  for (const auto& p : particles_) {
    const float t = p.age / p.lifetime;
    Color c = Lerp(startColor, endColor, t);
    c.a *= context.alpha;
    const float half = (startSize + (endSize - startSize) * t) * context.scaler.scale / 2;
    const Point centre = context.scaler.ToScreen(p.position);
    const Quad quad = {Point{centre.x - half, centre.y - half}, Point{centre.x + half, centre.y - half},
                       Point{centre.x + half, centre.y + half}, Point{centre.x - half, centre.y + half}};
    context.renderer.DrawSprite(sprite, quad, c);
  }
}

}  // namespace Engine
