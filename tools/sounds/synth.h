// Small building blocks of the sound synthesiser: tones with envelopes, FM bells, filtered
// noise, a room reverb and the finishing pass that keeps every clip free of clicks.
#pragma once

#include <cstdint>
#include <vector>

namespace Lumivar::SoundTool {

using Buffer = std::vector<float>;

Buffer Silence(float seconds);
float Seconds(const Buffer& buffer);

// Deterministic noise, so every build writes the same clips.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed ? seed : 1) {}
  float Next();  // -1..1
  float Uniform(float lo, float hi);

 private:
  std::uint32_t state_;
};

// A bell or glass tone: a sine carrier frequency-modulated at `ratio` × f with a decaying index.
void AddBell(Buffer& out, float start, float frequency, float decay, float gain, float ratio = 3.5f,
             float index = 2.0f);
// A plain sine with a fast attack and exponential decay, gliding from f0 to f1.
void AddGlide(Buffer& out, float start, float length, float f0, float f1, float gain);

// Biquad band-pass (constant peak gain) run over a buffer with per-sample centre frequency.
class BandPass {
 public:
  void Set(float frequency, float q);
  float Process(float x);

 private:
  float b0_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  float x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

float OnePoleLowPass(float x, float& state, float cutoff);

// Schroeder reverb: four combs and two all-passes, mixed `wet` over the dry signal. Extends
// the buffer by `tail` seconds so the reverb can ring out.
void AddReverb(Buffer& buffer, float wet, float tail);

// Peak-normalises to `peak`, then fades both edges (raised cosine) so the clip starts and ends
// at exactly zero.
void Finish(Buffer& buffer, float peak, float fadeIn = 0.004f, float fadeOut = 0.02f);

}  // namespace Lumivar::SoundTool
