/*
 * Builds ready-made tweens for a node's rect: position, anchored position, scale and rotation.
 * Each maker supplies a getter, read when the tween starts, and a setter, called for every value;
 * NodeVec2 or NodeFloat registers the tween with the scene's manager, and OnNode then ties it to
 * the node.
 */
#include "engine/tween/tweens.h"

namespace Engine::Tweens {

namespace {
// A node tween: target and link are the node.
TweenHandle OnNode(Node& node, TweenHandle handle) {
  // The target lets the manager's by-target controls find the tween, while the link makes Goto
  // return once the node is gone. The handle edits the tween already registered, which is in time
  // because it does not advance before the next frame.
  handle.SetTarget(&node);
  handle.SetLink(node);
  return handle;
}

TweenHandle NodeVec2(Node& node, std::function<Vec2()> get, std::function<void(const Vec2&)> set, Vec2 to,
                     float duration) {
  return OnNode(node, ToValue<Vec2>(node.GetScene(), std::move(get), std::move(set), to, duration));
}

TweenHandle NodeFloat(Node& node, std::function<float()> get, std::function<void(float)> set, float to,
                      float duration) {
  return OnNode(node, To(node.GetScene(), std::move(get), std::move(set), to, duration));
}
}  // namespace

SequenceHandle Sequence(Scene& scene) { return TweenManager::Of(scene).NewSequence(); }

TweenHandle Move(Node& node, Vec2 to, float duration) {
  // The lambdas keep this raw pointer, so they rely on the link set by OnNode to stop them being
  // called after the node dies.
  RectTransform* r = &node.Rect();
  return NodeVec2(
      node, [r] { return r->Position(); }, [r](const Vec2& p) { r->SetPosition(p); }, to, duration);
}

TweenHandle MoveX(Node& node, float to, float duration) {
  RectTransform* r = &node.Rect();
  return NodeFloat(
      node, [r] { return r->Position().x; },
      [r](float x) {
        // y is read afresh on each call, so a MoveY running at the same time keeps its progress.
        r->SetPosition({x, r->Position().y});
      },
      to, duration);
}

TweenHandle MoveY(Node& node, float to, float duration) {
  RectTransform* r = &node.Rect();
  return NodeFloat(
      node, [r] { return r->Position().y; },
      [r](float y) {
        r->SetPosition({r->Position().x, y});
      },
      to, duration);
}

TweenHandle AnchorPos(Node& node, Vec2 to, float duration) {
  RectTransform* r = &node.Rect();
  return NodeVec2(
      node, [r] { return r->anchoredPosition; }, [r](const Vec2& p) { r->anchoredPosition = p; }, to, duration);
}

TweenHandle AnchorPosX(Node& node, float to, float duration) {
  RectTransform* r = &node.Rect();
  // Writes x alone, which lets AnchorPosY animate the other axis independently.
  return NodeFloat(
      node, [r] { return r->anchoredPosition.x; }, [r](float x) { r->anchoredPosition.x = x; }, to, duration);
}

TweenHandle AnchorPosY(Node& node, float to, float duration) {
  RectTransform* r = &node.Rect();
  return NodeFloat(
      node, [r] { return r->anchoredPosition.y; }, [r](float y) { r->anchoredPosition.y = y; }, to, duration);
}

TweenHandle Scale(Node& node, Vec2 to, float duration) {
  RectTransform* r = &node.Rect();
  return NodeVec2(
      node, [r] { return r->localScale; }, [r](const Vec2& s) { r->localScale = s; }, to, duration);
}

TweenHandle Scale(Node& node, float uniform, float duration) { return Scale(node, Vec2{uniform, uniform}, duration); }

TweenHandle Rotate(Node& node, float degrees, float duration) {
  RectTransform* r = &node.Rect();
  // The angle is mixed as a plain number without wrapping, so going from 0 to 720 makes two full
  // turns.
  return NodeFloat(
      node, [r] { return r->rotation; }, [r](float z) { r->rotation = z; }, degrees, duration);
}

}  // namespace Engine::Tweens
