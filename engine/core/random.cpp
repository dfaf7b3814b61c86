/*
 * Produces repeatable random numbers from a 64-bit state and offers a process-wide generator
 * beside freshly seeded ones. All draws go through NextU32, so the same seed and the same order of
 * calls give the same values. The seed source sits behind a mutex, and TimeSeed is used when it is
 * empty.
 */
#include "engine/core/random.h"

#include <atomic>
#include <chrono>
#include <mutex>

namespace Engine {

RandomGenerator::RandomGenerator(std::uint64_t seed) { Seed(seed); }

void RandomGenerator::Seed(std::uint64_t seed) {
  state_ = 0;
  // The increment must be odd for the generator to run through its full period; seed 5 gives 11.
  inc_ = (seed << 1u) | 1u;
  NextU32();
  state_ += seed ^ 0xda3e39cb94b95bdbULL;
  NextU32();
}

std::uint32_t RandomGenerator::NextU32() {
  std::uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + inc_;
  auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
  auto rot = static_cast<std::uint32_t>(old >> 59u);
  // The mask turns the left shift into 0 when rot is 0, where a shift by 32 would be undefined.
  return (xorshifted >> rot) | (xorshifted << ((-rot) & 31u));
}

int RandomGenerator::Range(int minInclusive, int maxExclusive) {
  // An empty range uses up no draw, so later values are unaffected.
  if (maxExclusive <= minInclusive) return minInclusive;
  auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
  // Lemire's multiply-and-reject: unbiased and cheap.
  std::uint64_t m = static_cast<std::uint64_t>(NextU32()) * span;
  auto low = static_cast<std::uint32_t>(m);
  if (low < span) {
    // For Range(-2, 3) the span is 5 and the threshold 1, so only a low half of 0 is redrawn. A
    // draw of 0x80000000 has the high half 2 and yields 0.
    auto threshold = static_cast<std::uint32_t>((0x100000000ULL - span) % span);
    while (low < threshold) {
      m = static_cast<std::uint64_t>(NextU32()) * span;
      low = static_cast<std::uint32_t>(m);
    }
  }
  return static_cast<int>(minInclusive + static_cast<std::int64_t>(m >> 32));
}

float RandomGenerator::Value() { return static_cast<float>(NextU32()) / 4294967295.0f; }

float RandomGenerator::Range(float minInclusive, float maxInclusive) {
  return minInclusive + (maxInclusive - minInclusive) * Value();
}

namespace Random {
namespace {
std::mutex& SourceMutex() {
  static std::mutex m;
  return m;
}
std::function<std::uint64_t()>& Source() {
  static std::function<std::uint64_t()> source;
  return source;
}
std::uint64_t TimeSeed() {
  static std::atomic<std::uint64_t> salt{0};
  auto now = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  // The salt moves on with each call, so two seeds taken in the same clock tick still differ.
  return now ^ (salt.fetch_add(0x9e3779b97f4a7c15ULL) + 0x9e3779b97f4a7c15ULL);
}
}  // namespace

RandomGenerator& Global() {
  static RandomGenerator generator(TimeSeed());
  return generator;
}

// Going through 32 bits avoids sign extension: -1 seeds with 4294967295.
void InitState(int seed) { Global().Seed(static_cast<std::uint64_t>(static_cast<std::uint32_t>(seed))); }
int Range(int minInclusive, int maxExclusive) { return Global().Range(minInclusive, maxExclusive); }
float Value() { return Global().Value(); }

RandomGenerator CreateFresh() {
  // The lock is held while the source runs, so a source must not call CreateFresh or SetSeedSource
  // itself.
  std::lock_guard lock(SourceMutex());
  return RandomGenerator(Source() ? Source()() : TimeSeed());
}

void SetSeedSource(std::function<std::uint64_t()> source) {
  std::lock_guard lock(SourceMutex());
  Source() = std::move(source);
}

}  // namespace Random
}  // namespace Engine
