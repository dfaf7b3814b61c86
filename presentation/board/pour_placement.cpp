/*
 * Finds how far to raise, and if need be shift, a pouring flask so that it clears its neighbours.
 * PourTilts lists the angles, PlaceAt measures one position over all of them, and PlacePour
 * compares positions with IsBetterPlace, trying sideways shifts only when lifting isn't enough.
 * LiftAt then reads a lift for any angle from the same tilts and the resulting lifts, so the two
 * lists must stay paired. The functions keep no state between calls.
 */
#include "presentation/board/pour_placement.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Lumivar {

using Engine::Rect;
using Engine::Vec2;

namespace {

constexpr float PI = 3.14159265358979323846f;
// Differences below this are not worth moving the flask for.
constexpr float TOLERANCE = 0.5f;

// The part of a convex polygon between x = left and x = right.
std::vector<Vec2> ClipToSlab(const std::vector<Vec2>& polygon, float left, float right) {
  // Walks the edges and keeps the corners on the wanted side, adding a point where an edge crosses
  // `at`: from (0, 0) to (10, 20) cut at 5 gives (5, 10). Only a crossing edge reaches the
  // division, so its ends differ in x. The test is inclusive, so a body that just touches the slab
  // counts as over it.
  auto clip = [](const std::vector<Vec2>& in, float at, bool keepAbove) {
    std::vector<Vec2> out;
    for (std::size_t i = 0; i < in.size(); ++i) {
      const Vec2& a = in[i];
      const Vec2& b = in[(i + 1) % in.size()];
      const bool aIn = keepAbove ? a.x >= at : a.x <= at, bIn = keepAbove ? b.x >= at : b.x <= at;
      if (aIn) out.push_back(a);
      if (aIn != bIn) out.push_back({at, a.y + (b.y - a.y) * (at - a.x) / (b.x - a.x)});
    }
    return out;
  };
  return clip(clip(polygon, left, true), right, false);
}

}  // namespace

std::array<Vec2, 4> TiltedBody(Vec2 size, Vec2 pivot, Vec2 position, float degrees) {
  const float radians = degrees * PI / 180;
  const float cs = std::cos(radians), sn = std::sin(radians);
  const Vec2 origin{pivot.x * size.x, pivot.y * size.y};
  // Listed around the outline, because ClipToSlab treats neighbours in the array as edges.
  std::array<Vec2, 4> corners{Vec2{0, 0}, Vec2{0, size.y}, Vec2{size.x, size.y}, Vec2{size.x, 0}};
  for (Vec2& corner : corners) {
    const Vec2 p = corner - origin;
    corner = {position.x + p.x * cs - p.y * sn, position.y + p.x * sn + p.y * cs};
  }
  return corners;
}

std::vector<float> PourTilts(float firstTilt, float pourTilt, float step) {
  // From 50 to 85 in steps of 5 gives 7 steps and 8 angles. The floor of 0.1 prevents a division
  // by zero, and equal tilts still give one step, so the same angle twice.
  const int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(pourTilt - firstTilt) / std::max(step, 0.1f))));
  std::vector<float> tilts;
  for (int i = 0; i <= steps; ++i)
    tilts.push_back(firstTilt + (pourTilt - firstTilt) * static_cast<float>(i) / static_cast<float>(steps));
  return tilts;
}

namespace {

// Measures one position without shifting it. Each tilt gets its own lift, while lift, stillOver
// and offScreen keep the worst value over all tilts.
PourPlace PlaceAt(const PourRoom& room, Vec2 pivot, Vec2 position, const std::vector<float>& tilts) {
  PourPlace place;
  const float screenTop = room.screen.y + room.screen.height;
  for (const float tilt : tilts) {
    const auto corners = TiltedBody(room.bodySize, pivot, position, tilt);
    const std::vector<Vec2> body(corners.begin(), corners.end());
    float top = -std::numeric_limits<float>::max();
    for (const Vec2& c : corners) {
      top = std::max(top, c.y);
      place.offScreen = std::max({place.offScreen, room.screen.x - c.x, c.x - (room.screen.x + room.screen.width)});
    }
    float needed = 0;
    for (const Rect& flask : room.flasks) {
      if (flask.y > room.receiverTop) continue;
      // Only the part above this flask counts; the body's lowest corner may hang elsewhere, where
      // it does no harm.
      const std::vector<Vec2> over = ClipToSlab(body, flask.x, flask.x + flask.width);
      if (over.empty()) continue;
      float lowest = std::numeric_limits<float>::max();
      for (const Vec2& p : over) lowest = std::min(lowest, p.y);
      // With a flask top at 600, a clearance of 20 and the body's lowest point at 560, the lift
      // needed is 60.
      needed = std::max(needed, flask.y + flask.height + room.clearance - lowest);
    }
    // Raised only as far as the screen's top allows.
    const float lift = std::min(needed, std::max(0.0f, screenTop - top));
    // If 60 is needed but only 40 is free above, the lift is 40 and stillOver becomes 20.
    place.lifts.push_back(lift);
    place.lift = std::max(place.lift, lift);
    place.stillOver = std::max(place.stillOver, needed - lift);
    // Positive only when the body was past the top before any lift, since the lift itself never
    // crosses it.
    place.offScreen = std::max(place.offScreen, top + lift - screenTop);
  }
  return place;
}

}  // namespace

PourPlace PlacePour(const PourRoom& room, Vec2 pivot, Vec2 position, const std::vector<float>& tilts, float maxShift) {
  PourPlace best = PlaceAt(room, pivot, position, tilts);
  // The tilts are checked for emptiness here because tilts.back() is read next.
  if (best.stillOver <= TOLERANCE || maxShift <= 0 || tilts.empty()) return best;
  // The screen's top stops the lift: move the pour point across the receiver's mouth, away from
  // the side the glass lies to, as far as it must.
  const float away = tilts.back() >= 0 ? -1.0f : 1.0f;
  // With the pivot near the mouth, a positive tilt swings the base to the right, so the shift goes
  // left.
  constexpr int STEPS = 8;
  for (int i = 1; i <= STEPS; ++i) {
    // Smallest shift first: a maxShift of 40 tries 5, 10 and so on. A later one wins only if
    // clearly better.
    const float shift = away * maxShift * static_cast<float>(i) / STEPS;
    PourPlace place = PlaceAt(room, pivot, position + Vec2{shift, 0}, tilts);
    place.shift = shift;
    if (IsBetterPlace(place, best)) best = place;
    if (best.stillOver <= TOLERANCE) break;
  }
  return best;
}

float LiftAt(const std::vector<float>& tilts, const std::vector<float>& lifts, float tilt) {
  const std::size_t count = std::min(tilts.size(), lifts.size());
  if (count == 0) return 0;
  // Equal end tilts would divide by zero below.
  if (count == 1 || tilts.front() == tilts[count - 1]) return lifts.front();
  // The tilts run evenly from the first to the last.
  const float at = (tilt - tilts.front()) / (tilts[count - 1] - tilts.front()) * static_cast<float>(count - 1);
  if (at <= 0) return lifts.front();
  if (at >= static_cast<float>(count - 1)) return lifts[count - 1];
  const auto i = static_cast<std::size_t>(at);
  const float f = at - static_cast<float>(i);
  // Tilts 50, 55, 60 with lifts 30, 20, 10 give 16 at tilt 57: `at` is 1.4, so 20 - 10 * 0.4. The
  // end checks above keep i + 1 in range.
  return lifts[i] + (lifts[i + 1] - lifts[i]) * f;
}

// Differences within TOLERANCE count as equal and pass to the next test. That makes it unfit as a
// sort comparator, since near-equal places can chain into unequal ones.
bool IsBetterPlace(const PourPlace& candidate, const PourPlace& than) {
  if (std::fabs(candidate.offScreen - than.offScreen) > TOLERANCE) return candidate.offScreen < than.offScreen;
  if (std::fabs(candidate.stillOver - than.stillOver) > TOLERANCE) return candidate.stillOver < than.stillOver;
  return candidate.lift < than.lift - TOLERANCE;
}

}  // namespace Lumivar
