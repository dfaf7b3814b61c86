#include "presentation/board/liquid_surface.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace Lumivar {

namespace {

using Engine::Vec2;

constexpr float PI = 3.14159265358979323846f;

float PolygonArea(const std::vector<Vec2>& points) {
  float twice = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const Vec2& a = points[i];
    const Vec2& b = points[(i + 1) % points.size()];
    twice += a.x * b.y - b.x * a.y;
  }
  return std::fabs(twice) / 2;
}

// The part of a convex polygon below the line y = level.
std::vector<Vec2> ClipBelow(const std::array<Vec2, 4>& polygon, float level) {
  std::vector<Vec2> out;
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const Vec2& a = polygon[i];
    const Vec2& b = polygon[(i + 1) % polygon.size()];
    const bool aIn = a.y <= level, bIn = b.y <= level;
    if (aIn) out.push_back(a);
    if (aIn != bIn) {
      const float t = (level - a.y) / (b.y - a.y);
      out.push_back({a.x + (b.x - a.x) * t, level});
    }
  }
  return out;
}

}  // namespace

float LiquidSurfaceHeight(Vec2 size, float degrees, float area, Vec2 corner) {
  if (area <= 0 || size.x <= 0 || size.y <= 0) return 0;
  const float radians = degrees * PI / 180;
  const float cs = std::cos(radians), sn = std::sin(radians);
  const Vec2 origin{corner.x * size.x, corner.y * size.y};
  std::array<Vec2, 4> turned;
  const std::array<Vec2, 4> local{Vec2{0, 0}, Vec2{size.x, 0}, Vec2{size.x, size.y}, Vec2{0, size.y}};
  float top = 0;
  for (std::size_t i = 0; i < local.size(); ++i) {
    const Vec2 p = local[i] - origin;
    turned[i] = {p.x * cs - p.y * sn, p.x * sn + p.y * cs};
    top = std::max(top, turned[i].y);
  }
  if (area >= size.x * size.y) return top;
  float low = 0, high = top;
  // Twenty halvings leave an error far below a pixel for any flask on the canvas.
  for (int i = 0; i < 20; ++i) {
    const float mid = (low + high) / 2;
    (PolygonArea(ClipBelow(turned, mid)) < area ? low : high) = mid;
  }
  return (low + high) / 2;
}

float LiquidColumnScale(Vec2 size, float degrees, float height, Vec2 corner) {
  if (height <= 0) return 1;
  const float clamped = std::min(height, size.y);
  const float surface = LiquidSurfaceHeight(size, degrees, size.x * clamped, corner);
  return std::max(0.0f, surface / clamped);
}

}  // namespace Lumivar
