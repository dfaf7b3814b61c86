// ParticleEmitter: soft sparks for celebrations (a solved flask, a finished level). Bursts
// and a continuous rate, start/end colour and size, lifetime, speed and direction spread,
// gravity. Particles live in canvas space, so moving the emitter does not drag the sparks
// already flying. Randomness comes from the emitter's own generator (seedable for tests).
#pragma once

#include <vector>

#include "engine/core/random.h"
#include "engine/render/canvas_element.h"
#include "engine/render/sprite.h"

namespace Engine {

class ParticleEmitter : public CanvasElement {
 public:
  ParticleEmitter();

  SpritePtr sprite;  // "particle_soft" unless set
  Color startColor = Color::White();
  Color endColor = Color::White().WithAlpha(0);
  float startSize = 28, endSize = 8;  // canvas units
  float lifetime = 1.2f;              // seconds
  float lifetimeVariance = 0.3f;      // ± fraction of lifetime
  float speedMin = 300, speedMax = 700;
  float direction = 90;    // degrees, 90 = up
  float spread = 360;      // full cone width in degrees
  float gravity = -900;    // canvas units / s² along y (negative falls)
  float emissionRate = 0;  // particles per second while playing
  float spawnRadius = 0;   // sparks start within this distance of the pivot
  std::size_t maxParticles = 400;

  void Play() { playing_ = true; }
  void Stop() { playing_ = false; }
  bool IsPlaying() const { return playing_; }
  void Burst(int count);
  void Clear() { particles_.clear(); }
  void Seed(std::uint64_t seed) { random_.Seed(seed); }
  std::size_t AliveCount() const { return particles_.size(); }

  // Simulates `seconds`; OnUpdate calls it with the frame time.
  void Simulate(float seconds);
  void OnUpdate() override;
  void DrawBegin(DrawContext& context) override;

 private:
  struct Particle {
    Vec2 position, velocity;
    float age, lifetime;
  };
  void Spawn();
  std::vector<Particle> particles_;
  RandomGenerator random_;
  float emitDebt_ = 0;
  bool playing_ = false;
};

}  // namespace Engine
