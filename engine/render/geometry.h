// Screen-space geometry for the renderer: points in window pixels (y grows downwards), quads
// given as four corners, and convex clipping used by masks.
#pragma once

#include <array>
#include <cmath>
#include <vector>

#include "engine/render/color.h"
#include "engine/scene/vec2.h"

namespace Engine {

// Screen points share the canvas's vector type; only the axis direction differs.
using Point = Vec2;

inline float Length(Point p) { return std::sqrt(p.x * p.x + p.y * p.y); }
constexpr float Cross(Point a, Point b) { return a.x * b.y - a.y * b.x; }

// Corners of a rectangle in the order top-left, top-right, bottom-right, bottom-left, as they
// appear on screen for an unrotated, unmirrored rectangle.
using Quad = std::array<Point, 4>;

// Point inside the quad at normalised (u, v): (0, 0) is the top-left corner, (1, 1) the
// bottom-right one. Exact for parallelograms, which is all a rect transform produces.
inline Point QuadPoint(const Quad& q, float u, float v) {
  Point top = Lerp(q[0], q[1], u);
  Point bottom = Lerp(q[3], q[2], u);
  return Lerp(top, bottom, v);
}

// A rectangle of whole output pixels.
struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const PixelRect&) const = default;
};

// A vertex of the polygons the renderer draws: position, texture coordinate and tint.
struct Vertex {
  Point position;
  Point uv;
  Color color;
};

// Convex polygon in screen space, wound either way.
using ConvexPolygon = std::vector<Point>;

// Keeps the part of `subject` inside the convex `clip` (Sutherland-Hodgman); texture
// coordinates and tints are interpolated along cut edges. Empty when nothing is inside.
std::vector<Vertex> ClipToConvex(const std::vector<Vertex>& subject, const ConvexPolygon& clip);

// True when p lies inside (or on) the convex polygon.
bool ContainsPoint(const ConvexPolygon& polygon, Point p);

// The outline of a rounded rectangle inscribed in the quad, with one corner radius (pixels)
// for the two top corners and one for the two bottom corners (a flask: square mouth, round
// bottom). Radii are clamped to half the shorter side. Convex, so it serves as a mask.
ConvexPolygon RoundedQuadOutline(const Quad& q, float topRadius, float bottomRadius, int segmentsPerCorner = 10);

}  // namespace Engine
