/*
 * Builds mono clips in a float buffer by adding tones, filtering noise and then shaping the whole.
 * The tone functions mix into what is already there and lengthen the buffer when needed, so layers
 * can be added in any order. Reverb extends the buffer for its tail, and finishing scales and
 * fades the result, so it belongs last. Filters and noise keep state between calls, one sample at
 * a time.
 */
#include "tools/sounds/synth.h"

#include <algorithm>
#include <cmath>

#include "tools/sounds/wav_writer.h"

namespace Lumivar::SoundTool {

namespace {
constexpr float PI = 3.14159265358979f;
constexpr float TWO_PI = 2 * PI;

// Negative times become 0, since converting a negative float to an unsigned size is undefined.
std::size_t Index(float seconds) { return static_cast<std::size_t>(std::max(seconds, 0.0f) * SAMPLE_RATE); }

void EnsureLength(Buffer& out, std::size_t length) {
  if (out.size() < length) out.resize(length, 0.0f);
}
}  // namespace

Buffer Silence(float seconds) { return Buffer(Index(seconds), 0.0f); }

float Seconds(const Buffer& buffer) { return static_cast<float>(buffer.size()) / SAMPLE_RATE; }

// A 32-bit xorshift step mapped to -1..1: the same seed repeats the same noise, and a zero state
// would stay zero.
float Noise::Next() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return static_cast<float>(state_) / 2147483648.0f - 1.0f;
}

float Noise::Uniform(float lo, float hi) { return lo + (hi - lo) * (Next() + 1.0f) * 0.5f; }

void AddBell(Buffer& out, float start, float frequency, float decay, float gain, float ratio, float index) {
  // After six decay times the envelope is down to exp(-6), about 0.0025, so the cut is barely
  // audible; a decay of 0.05 lasts 0.3 s.
  const float length = decay * 6;
  const std::size_t first = Index(start), count = Index(length);
  EnsureLength(out, first + count);
  for (std::size_t i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / SAMPLE_RATE;
    const float attack = std::min(t / 0.003f, 1.0f);
    const float env = attack * std::exp(-t / decay);
    // The modulation fades twice as fast as the loudness, so a bright strike settles into a nearly
    // pure sine.
    const float modulator = index * std::exp(-t / (decay * 0.5f)) * std::sin(TWO_PI * frequency * ratio * t);
    out[first + i] += gain * env * std::sin(TWO_PI * frequency * t + modulator);
  }
}

void AddGlide(Buffer& out, float start, float length, float f0, float f1, float gain) {
  const std::size_t first = Index(start), count = Index(length);
  EnsureLength(out, first + count);
  float phase = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / SAMPLE_RATE;
    const float u = t / length;
    // Phase is summed step by step because the frequency changes; multiplying the current
    // frequency by t would bend the pitch wrongly.
    phase += TWO_PI * (f0 + (f1 - f0) * u) / SAMPLE_RATE;
    const float env = std::min(t / 0.004f, 1.0f) * std::exp(-4.0f * u);
    out[first + i] += gain * env * std::sin(phase);
  }
}

// Changes only the coefficients and keeps the sample history, so a sweep can retune before each
// sample. The clamp stays below half the sample rate.
void BandPass::Set(float frequency, float q) {
  const float w = TWO_PI * std::clamp(frequency, 20.0f, SAMPLE_RATE * 0.45f) / SAMPLE_RATE;
  const float alpha = std::sin(w) / (2 * q);
  const float a0 = 1 + alpha;
  b0_ = alpha / a0;
  b2_ = -alpha / a0;
  a1_ = -2 * std::cos(w) / a0;
  a2_ = (1 - alpha) / a0;
}

float BandPass::Process(float x) {
  const float y = b0_ * x + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
  x2_ = x1_;
  x1_ = x;
  y2_ = y1_;
  y1_ = y;
  return y;
}

float OnePoleLowPass(float x, float& state, float cutoff) {
  const float a = 1 - std::exp(-TWO_PI * cutoff / SAMPLE_RATE);
  state += a * (x - state);
  return state;
}

void AddReverb(Buffer& buffer, float wet, float tail) {
  buffer.resize(buffer.size() + Index(tail), 0.0f);
  const std::size_t combDelays[] = {1557, 1617, 1491, 1422};
  const std::size_t allPassDelays[] = {225, 556};
  Buffer sum(buffer.size(), 0.0f);
  for (std::size_t delay : combDelays) {
    Buffer line(delay, 0.0f);
    float damp = 0;
    for (std::size_t i = 0; i < buffer.size(); ++i) {
      const float delayed = line[i % delay];
      // The low-pass in the loop dulls later echoes, and feedback of 0.78, below 1, makes them die
      // away.
      damp = delayed * 0.6f + damp * 0.4f;
      line[i % delay] = buffer[i] + damp * 0.78f;
      sum[i] += delayed * 0.25f;
    }
  }
  for (std::size_t delay : allPassDelays) {
    Buffer line(delay, 0.0f);
    for (std::size_t i = 0; i < sum.size(); ++i) {
      const float delayed = line[i % delay];
      const float input = sum[i];
      line[i % delay] = input + delayed * 0.5f;
      sum[i] = delayed - input * 0.5f;
    }
  }
  for (std::size_t i = 0; i < buffer.size(); ++i) buffer[i] += wet * sum[i];
}

void Finish(Buffer& buffer, float peak, float fadeIn, float fadeOut) {
  float max = 0;
  for (float s : buffer) max = std::max(max, std::abs(s));
  // A silent buffer skips the scaling, which would divide by zero.
  if (max > 0) {
    for (float& s : buffer) s *= peak / max;
  }
  const std::size_t in = std::min(Index(fadeIn), buffer.size()), out = std::min(Index(fadeOut), buffer.size());
  for (std::size_t i = 0; i < in; ++i) buffer[i] *= 0.5f - 0.5f * std::cos(PI * static_cast<float>(i) / in);
  for (std::size_t i = 0; i < out; ++i) {
    buffer[buffer.size() - 1 - i] *= 0.5f - 0.5f * std::cos(PI * static_cast<float>(i) / out);
  }
}

}  // namespace Lumivar::SoundTool
