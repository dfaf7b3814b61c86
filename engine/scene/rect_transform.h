// RectTransform: the rectangle every node occupies, laid out against its parent's rectangle.
//
// Anchors (min, max) are fractions of the parent's rectangle; when they coincide the node has
// a fixed size (sizeDelta), when they differ it stretches and sizeDelta is added to the
// stretched size. The pivot (fractions of the node's own rectangle) is the point the anchored
// position places, and the centre of rotation (degrees about z, counter-clockwise) and scale.
// The root node of a scene is the canvas: a fixed 1080 x 1920 reference rectangle.
// All world values are in canvas units (see vec2.h); they follow the parent chain on demand,
// so a change anywhere above is seen at once.
#pragma once

#include <array>

#include "engine/scene/vec2.h"

namespace Engine {

class Node;

class RectTransform {
 public:
  static constexpr float CANVAS_WIDTH = 1080;
  static constexpr float CANVAS_HEIGHT = 1920;

  explicit RectTransform(Node& owner) : owner_(owner) {}
  RectTransform(const RectTransform&) = delete;
  RectTransform& operator=(const RectTransform&) = delete;

  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 100};
  Vec2 localScale{1, 1};
  float rotation = 0;  // degrees about z

  // Anchors both at `anchor`; size and position as given.
  void SetFixed(Vec2 anchor, Vec2 size, Vec2 position = {});
  // Stretches over the parent's rectangle with the given insets (left, right, bottom, top).
  void SetStretch(float left = 0, float right = 0, float bottom = 0, float top = 0);

  // The rectangle in the node's own space, relative to its pivot.
  Rect LocalRect() const;
  Vec2 Size() const { return LocalRect().Size(); }
  // Where the pivot sits in the parent's space (relative to the parent's pivot).
  Vec2 LocalPosition() const;
  // Own space → canvas.
  Affine2 LocalToWorld() const;
  Affine2 WorldToLocal() const { return LocalToWorld().Inverse(); }

  // World position of the pivot; setting it moves the anchored position so the pivot lands there.
  Vec2 Position() const;
  void SetPosition(Vec2 world);
  // Corners on the canvas: bottom-left, top-left, top-right, bottom-right of the own rectangle.
  std::array<Vec2, 4> WorldCorners() const;
  // Bounding box of the corners on the canvas.
  Rect WorldRect() const;
  // Rotation and scale summed/multiplied up the chain (exact without skewing rotations).
  float WorldRotation() const;
  Vec2 LossyScale() const;

  // Moves the pivot and adjusts the anchored position so the rectangle stays where it is.
  void SetPivotKeepingPlace(Vec2 newPivot);
  // True when the canvas point lies inside the (possibly rotated) rectangle.
  bool ContainsWorldPoint(Vec2 world) const;

 private:
  Rect ParentRect() const;
  Node& owner_;
};

}  // namespace Engine
