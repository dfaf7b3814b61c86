/*
 * Works out a node's rectangle and canvas placement from its anchors, pivot and deltas each time
 * it is asked, caching nothing. Sizes come down from the root through ParentRect and LocalRect;
 * positions go up through LocalToWorld, which puts each node's own transform inside its parent's.
 * SetPosition solves the reverse and changes only anchoredPosition.
 */
#include "engine/scene/rect_transform.h"

#include <algorithm>

#include "engine/scene/node.h"

namespace Engine {

void RectTransform::SetFixed(Vec2 anchor, Vec2 size, Vec2 position) {
  anchorMin = anchorMax = anchor;
  sizeDelta = size;
  anchoredPosition = position;
}

// Uses the pivot of the moment, so set that first. With pivot 0.5, left 100 and right 20, the
// width is the parent's less 120 and the position is 100 * 0.5 - 20 * 0.5 = 40.
void RectTransform::SetStretch(float left, float right, float bottom, float top) {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  sizeDelta = {-(left + right), -(bottom + top)};
  // With the pivot inside the stretched area, the insets shift it by their imbalance.
  anchoredPosition = {left * (1 - pivot.x) - right * pivot.x, bottom * (1 - pivot.y) - top * pivot.y};
}

Rect RectTransform::ParentRect() const {
  if (const Node* parent = owner_.Parent()) return parent->Rect().LocalRect();
  return {0, 0, CANVAS_WIDTH, CANVAS_HEIGHT};
}

Rect RectTransform::LocalRect() const {
  // A parent 1080 wide, anchors 0 to 1 and delta -120 give 960, spanning -480 to 480 with a
  // centred pivot.
  Vec2 size = ParentRect().Size() * (anchorMax - anchorMin) + sizeDelta;
  return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Vec2 RectTransform::LocalPosition() const {
  Rect parent = ParentRect();
  Vec2 anchorPoint = parent.Min() + parent.Size() * (anchorMin + (anchorMax - anchorMin) * pivot);
  return anchorPoint + anchoredPosition;
}

Affine2 RectTransform::LocalToWorld() const {
  Affine2 local = Affine2::Compose(LocalPosition(), rotation, localScale);
  if (const Node* parent = owner_.Parent()) return parent->Rect().LocalToWorld() * local;
  return local;
}

Vec2 RectTransform::Position() const { return LocalToWorld().Apply({0, 0}); }

void RectTransform::SetPosition(Vec2 world) {
  Vec2 inParent = world;
  if (const Node* parent = owner_.Parent()) inParent = parent->Rect().WorldToLocal().Apply(world);
  anchoredPosition += inParent - LocalPosition();
}

std::array<Vec2, 4> RectTransform::WorldCorners() const {
  Rect r = LocalRect();
  Affine2 m = LocalToWorld();
  return {m.Apply({r.x, r.y}), m.Apply({r.x, r.y + r.height}), m.Apply({r.x + r.width, r.y + r.height}),
          m.Apply({r.x + r.width, r.y})};
}

// A 100 x 100 square turned by 45 degrees has a box of about 141 x 141.
Rect RectTransform::WorldRect() const {
  auto corners = WorldCorners();
  Vec2 lo = corners[0], hi = corners[0];
  for (Vec2 c : corners) {
    lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
    hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

float RectTransform::WorldRotation() const {
  // The sum is not wrapped: 270 under a parent at 180 gives 450.
  float sum = rotation;
  for (const Node* n = owner_.Parent(); n; n = n->Parent()) sum += n->Rect().rotation;
  return sum;
}

Vec2 RectTransform::LossyScale() const {
  Vec2 product = localScale;
  for (const Node* n = owner_.Parent(); n; n = n->Parent()) product = product * n->Rect().localScale;
  return product;
}

void RectTransform::SetPivotKeepingPlace(Vec2 newPivot) {
  Rect r = LocalRect();
  // Found while the old pivot is still in place; after the change the same spot has other local
  // coordinates.
  Vec2 world = LocalToWorld().Apply({r.x + newPivot.x * r.width, r.y + newPivot.y * r.height});
  pivot = newPivot;
  SetPosition(world);
}

bool RectTransform::ContainsWorldPoint(Vec2 world) const { return LocalRect().Contains(WorldToLocal().Apply(world)); }

}  // namespace Engine
