// FrameTime: the clock of the frame being run, written by the frame loop, read by everything
// that animates. Scaled values follow timeScale; unscaled ones ignore it.
#pragma once

#include <cstdint>

namespace Engine {

struct FrameTime {
  std::uint64_t frameCount = 0;  // frames begun so far; the current frame's number during a frame
  double time = 0;               // scaled seconds since start, at the beginning of this frame
  double unscaledTime = 0;
  float deltaTime = 0;  // scaled seconds since the previous frame
  float unscaledDeltaTime = 0;
  float smoothDeltaTime = 0;  // deltaTime smoothed over recent frames
  float timeScale = 1;
};

// Timing comparisons tolerate float accumulation: 15 frames of 1/60 s have reached 0.25 s.
inline constexpr double TIME_EPSILON = 1e-6;

}  // namespace Engine
