// Color: linear RGBA in 0..1, the tint every graphic multiplies its pixels by.
#pragma once

#include <algorithm>
#include <cstdint>

namespace Engine {

// Four float channels that default to opaque white, so multiplying by a default colour changes
// nothing. Packed integers come in through Rgba, and Byte turns a channel back into eight bits for
// drawing.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;

  static constexpr Color Rgba(std::uint32_t rgba) {
    return {((rgba >> 24) & 0xFF) / 255.0f, ((rgba >> 16) & 0xFF) / 255.0f, ((rgba >> 8) & 0xFF) / 255.0f,
            (rgba & 0xFF) / 255.0f};
  }
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }

  constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
  constexpr bool operator==(const Color&) const = default;

  // 0..255 channel, clamped.
  static constexpr std::uint8_t Byte(float v) {
    // Adding 0.5 before the cast rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
  }
};

constexpr Color Lerp(const Color& from, const Color& to, float t) {
  // Values of t outside 0..1 stop at the end colours.
  t = std::clamp(t, 0.0f, 1.0f);
  return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
          from.a + (to.a - from.a) * t};
}

}  // namespace Engine
