// Tweens: the makers of value animations for nodes and widgets, registered with the scene's
// TweenManager. Every node or widget tween has the node (or widget) as its target, for
// TweenManager::Kill(target) and the like, and is linked to the node so it dies with it.
// Durations are seconds; the easing is DEFAULT_EASE (OutQuad) until SetEase says otherwise.
//
//   Tweens::Scale(area, 0.75f, t).SetEase(Ease::InQuint);
//   Tweens::Sequence(scene).Append(Tweens::Move(flask, over, 0.3f)).AppendCallback(Pour);
//
// Widgets are duck-typed so this layer needs no widget code: Color() wants a `color` member
// with r, g, b, a; Fade() an `alpha` member (canvas groups) or `color.a` (graphics); Value()
// a Value()/SetValue(float) pair (sliders).
#pragma once

#include <functional>

#include "engine/scene/node.h"
#include "engine/tween/tween_manager.h"

namespace Engine::Tweens {

template <class T>
TweenHandle ToValue(Scene& scene, std::function<T()> getter, std::function<void(const T&)> setter, T to,
                    float duration) {
  return TweenManager::Of(scene).Add(
      std::make_shared<ValueTween<T>>(std::move(getter), std::move(setter), to, duration));
}

// Any float through a getter and a setter.
inline TweenHandle To(Scene& scene, std::function<float()> getter, std::function<void(float)> setter, float to,
                      float duration) {
  return ToValue<float>(
      scene, std::move(getter), [set = std::move(setter)](const float& v) { set(v); }, to, duration);
}

SequenceHandle Sequence(Scene& scene);

// World (canvas) position of the pivot.
TweenHandle Move(Node& node, Vec2 to, float duration);
TweenHandle MoveX(Node& node, float to, float duration);
TweenHandle MoveY(Node& node, float to, float duration);
TweenHandle AnchorPos(Node& node, Vec2 to, float duration);
TweenHandle AnchorPosX(Node& node, float to, float duration);
TweenHandle AnchorPosY(Node& node, float to, float duration);
TweenHandle Scale(Node& node, Vec2 to, float duration);
TweenHandle Scale(Node& node, float uniform, float duration);
// Rotation about z in degrees, taking the numeric way (350 → 10 turns back through 180).
TweenHandle Rotate(Node& node, float degrees, float duration);

// Ties a widget tween to the widget: its target, and its node's lifetime.
template <class W>
TweenHandle Bind(W& widget, TweenHandle handle) {
  handle.SetTarget(&widget);
  if (Node* node = widget.GetNode()) handle.SetLink(*node);
  return handle;
}

template <class G>
TweenHandle Color(G& graphic, decltype(graphic.color) to, float duration) {
  using C = decltype(graphic.color);
  G* g = &graphic;
  return Bind(graphic,
              ToValue<C>(
                  graphic.GetScene(), [g] { return g->color; }, [g](const C& c) { g->color = c; }, to, duration));
}

template <class W>
TweenHandle Fade(W& widget, float to, float duration) {
  W* w = &widget;
  if constexpr (requires { widget.alpha; }) {
    return Bind(widget, To(
                            widget.GetScene(), [w] { return w->alpha; }, [w](float a) { w->alpha = a; }, to, duration));
  } else {
    return Bind(widget,
                To(
                    widget.GetScene(), [w] { return w->color.a; }, [w](float a) { w->color.a = a; }, to, duration));
  }
}

template <class S>
TweenHandle Value(S& slider, float to, float duration) {
  S* s = &slider;
  return Bind(slider,
              To(
                  slider.GetScene(), [s] { return s->Value(); }, [s](float v) { s->SetValue(v); }, to, duration));
}

}  // namespace Engine::Tweens
