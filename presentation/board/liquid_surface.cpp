#include "presentation/board/liquid_surface.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Lumivar {

namespace {

using Engine::Vec2;

constexpr float PI = 3.14159265358979323846f;

// A small convex polygon kept on the stack: this runs for every flask on every frame of a pour.
// The glass has at most 16 corners and each clip adds at most one.
class Polygon {
 public:
  void push_back(Vec2 point) {
    if (count_ < points_.size()) points_[count_++] = point;
  }
  std::size_t size() const { return count_; }
  const Vec2& operator[](std::size_t i) const { return points_[i]; }
  Vec2& operator[](std::size_t i) { return points_[i]; }

 private:
  std::array<Vec2, 24> points_{};
  std::size_t count_ = 0;
};

float PolygonArea(const Polygon& points) {
  float twice = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const Vec2& a = points[i];
    const Vec2& b = points[(i + 1) % points.size()];
    twice += a.x * b.y - b.x * a.y;
  }
  return std::fabs(twice) / 2;
}

// The part of a convex polygon below the line y = level (above it with `above`).
Polygon ClipBelow(const Polygon& polygon, float level, bool above = false) {
  Polygon out;
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const Vec2& a = polygon[i];
    const Vec2& b = polygon[(i + 1) % polygon.size()];
    const bool aIn = above ? a.y >= level : a.y <= level, bIn = above ? b.y >= level : b.y <= level;
    if (aIn) out.push_back(a);
    if (aIn != bIn) {
      const float t = (level - a.y) / (b.y - a.y);
      out.push_back({a.x + (b.x - a.x) * t, level});
    }
  }
  return out;
}

// The glass's inner wall turned by `degrees` about `corner`, with the corner at the origin: a
// rectangle whose bottom corners are rounded by `radius` (each arc in a few straight pieces).
Polygon Turned(Vec2 size, float degrees, Vec2 corner, float radius = 0) {
  Polygon local;
  const float r = std::clamp(radius, 0.0f, std::min(size.x / 2, size.y));
  if (r <= 0) {
    for (const Vec2 point : {Vec2{0, 0}, Vec2{size.x, 0}, Vec2{size.x, size.y}, Vec2{0, size.y}})
      local.push_back(point);
  } else {
    constexpr int PIECES = 6;
    for (int i = 0; i <= PIECES; ++i) {  // bottom-left arc, from the side down to the bottom
      const float a = PI + PI / 2 * static_cast<float>(i) / PIECES;
      local.push_back({r + r * std::cos(a), r + r * std::sin(a)});
    }
    for (int i = 0; i <= PIECES; ++i) {  // bottom-right arc
      const float a = PI * 3 / 2 + PI / 2 * static_cast<float>(i) / PIECES;
      local.push_back({size.x - r + r * std::cos(a), r + r * std::sin(a)});
    }
    local.push_back({size.x, size.y});
    local.push_back({0, size.y});
  }
  const float radians = degrees * PI / 180;
  const float cs = std::cos(radians), sn = std::sin(radians);
  const Vec2 origin{corner.x * size.x, corner.y * size.y};
  for (std::size_t i = 0; i < local.size(); ++i) {
    const Vec2 p = local[i] - origin;
    local[i] = {p.x * cs - p.y * sn, p.x * sn + p.y * cs};
  }
  return local;
}

}  // namespace

float LiquidSurfaceHeight(Vec2 size, float degrees, float area, Vec2 corner) {
  if (area <= 0 || size.x <= 0 || size.y <= 0) return 0;
  const Polygon turned = Turned(size, degrees, corner);
  float top = 0;
  for (std::size_t i = 0; i < turned.size(); ++i) top = std::max(top, turned[i].y);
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

LiquidBandView LiquidBand(Vec2 size, float degrees, Vec2 corner, float stretch, float from, float to,
                          float bottomRadius) {
  if (size.x <= 0 || size.y <= 0 || stretch <= 0 || to <= from) return {};
  const Polygon glass = Turned(size, degrees, corner, bottomRadius);
  const Polygon band = ClipBelow(ClipBelow(glass, to * stretch), from * stretch, true);
  if (band.size() < 3) return {};
  // The centroid of the visible band.
  float twice = 0, cx = 0, cy = 0, low = band[0].y, high = band[0].y;
  for (std::size_t i = 0; i < band.size(); ++i) {
    const Vec2& a = band[i];
    const Vec2& b = band[(i + 1) % band.size()];
    const float cross = a.x * b.y - b.x * a.y;
    twice += cross;
    cx += (a.x + b.x) * cross;
    cy += (a.y + b.y) * cross;
    low = std::min(low, a.y);
    high = std::max(high, a.y);
  }
  if (std::fabs(twice) < 1e-6f) return {};
  cx /= 3 * twice;
  cy /= 3 * twice;
  // The level chord through the centroid.
  float left = cx, right = cx;
  for (std::size_t i = 0; i < band.size(); ++i) {
    const Vec2& a = band[i];
    const Vec2& b = band[(i + 1) % band.size()];
    if ((a.y - cy) * (b.y - cy) > 0 || a.y == b.y) continue;
    const float x = a.x + (b.x - a.x) * (cy - a.y) / (b.y - a.y);
    left = std::min(left, x);
    right = std::max(right, x);
  }
  const Vec2 origin{corner.x * size.x, corner.y * size.y};
  return {{cx + origin.x, cy / stretch + origin.y}, right - left, high - low};
}

}  // namespace Lumivar
