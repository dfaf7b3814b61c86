/*
 * Cuts polygons to convex masks, tests points against such masks and builds rounded outlines that
 * can serve as them. Clipping and the point test treat each mask edge as a line with an inner
 * side, chosen by the sign of the mask's area, and both count points on the line as inside. The
 * functions keep no state between calls.
 */
#include "engine/render/geometry.h"

#include <algorithm>
#include <numbers>

namespace Engine {

namespace {

// Sign of the polygon's area: lets clipping accept either winding.
float Orientation(const ConvexPolygon& polygon) {
  // The sum is twice the signed area, but only its sign is used; a zero area counts as positive.
  float area = 0;
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    area += Cross(polygon[i], polygon[(i + 1) % polygon.size()]);
  }
  return area >= 0 ? 1.0f : -1.0f;
}

}  // namespace

std::vector<Vertex> ClipToConvex(const std::vector<Vertex>& subject, const ConvexPolygon& clip) {
  // A mask with fewer than three points cuts nothing here, whereas ContainsPoint finds no point
  // inside it.
  if (clip.size() < 3) return subject;
  const float orientation = Orientation(clip);
  std::vector<Vertex> output = subject;
  std::vector<Vertex> input;
  // Each pass cuts by one edge and hands its result to the next, stopping early once nothing is
  // left.
  for (std::size_t e = 0; e < clip.size() && !output.empty(); ++e) {
    Point a = clip[e];
    Point b = clip[(e + 1) % clip.size()];
    Point edge = b - a;
    auto side = [&](Point p) { return Cross(edge, p - a) * orientation; };
    input.swap(output);
    output.clear();
    for (std::size_t i = 0; i < input.size(); ++i) {
      const Vertex& current = input[i];
      const Vertex& previous = input[(i + input.size() - 1) % input.size()];
      float sc = side(current.position);
      float sp = side(previous.position);
      if ((sc >= 0) != (sp >= 0)) {
        // The two sides differ in sign, so the divisor is never zero. With sp = 3 and sc = -1, t =
        // 3 / 4 of the way from previous to current. The crossing goes in before current to keep
        // the vertices in order.
        float t = sp / (sp - sc);
        output.push_back({Lerp(previous.position, current.position, t), Lerp(previous.uv, current.uv, t),
                          Lerp(previous.color, current.color, t)});
      }
      if (sc >= 0) output.push_back(current);
    }
  }
  // A subject that only touches the mask can leave one or two points, which is no polygon.
  if (output.size() < 3) output.clear();
  return output;
}

bool ContainsPoint(const ConvexPolygon& polygon, Point p) {
  if (polygon.size() < 3) return false;
  const float orientation = Orientation(polygon);
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    Point a = polygon[i];
    Point b = polygon[(i + 1) % polygon.size()];
    if (Cross(b - a, p - a) * orientation < 0) return false;
  }
  return true;
}

ConvexPolygon RoundedQuadOutline(const Quad& q, float topRadius, float bottomRadius, int segmentsPerCorner) {
  const float width = Length(q[1] - q[0]);
  const float height = Length(q[3] - q[0]);
  ConvexPolygon outline;
  if (width <= 0 || height <= 0) return outline;
  // Keeps two arcs on one side from overlapping: a 100 x 40 quad allows a radius of at most 20.
  const float limit = std::min(width, height) / 2;
  topRadius = std::clamp(topRadius, 0.0f, limit);
  bottomRadius = std::clamp(bottomRadius, 0.0f, limit);
  segmentsPerCorner = std::max(segmentsPerCorner, 1);

  // Corners walked top-left, top-right, bottom-right, bottom-left; each arc centre in (u, v).
  struct Corner {
    float radius;
    float cu, cv;      // arc centre in normalised units
    float startAngle;  // degrees, 0 = +u, 90 = +v
  };
  const float tr = topRadius, br = bottomRadius;
  // As v grows downwards, the top-left arc from 180 to 270 degrees runs from the left edge to the
  // top edge, and the others follow on from it.
  const Corner corners[4] = {
      {tr, tr / width, tr / height, 180},
      {tr, 1 - tr / width, tr / height, 270},
      {br, 1 - br / width, 1 - br / height, 0},
      {br, br / width, 1 - br / height, 90},
  };
  for (const Corner& c : corners) {
    if (c.radius <= 0) {
      outline.push_back(QuadPoint(q, std::round(c.cu), std::round(c.cv)));
      continue;
    }
    // Both arc ends are included, so 10 segments give 11 points.
    for (int s = 0; s <= segmentsPerCorner; ++s) {
      float angle = (c.startAngle + 90.0f * s / segmentsPerCorner) * std::numbers::pi_v<float> / 180.0f;
      // Dividing by each side separately keeps the arc round in pixels: radius 20 on 100 x 40
      // spans 0.2 in u and 0.5 in v.
      float u = c.cu + std::cos(angle) * c.radius / width;
      float v = c.cv + std::sin(angle) * c.radius / height;
      outline.push_back(QuadPoint(q, u, v));
    }
  }
  return outline;
}

}  // namespace Engine
