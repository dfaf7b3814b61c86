// IPointerHandler: what a component implements to receive the pointer. The input system sends
// a press to the handler of the topmost hit graphic (the graphic's node or its nearest
// ancestor with a handler), the release to that same handler, and a click when the release
// lands on the same handler.
#pragma once

#include "engine/scene/vec2.h"

namespace Engine {

struct PointerEventData {
  Vec2 position;       // canvas units
  Vec2 pressPosition;  // where the press began
  int pointerId = 0;
  Vec2 scrollDelta;  // a wheel's turn in notches; y > 0 away from the player (towards a list's top)
};

class IPointerHandler {
 public:
  virtual ~IPointerHandler() = default;
  virtual void OnPointerDown(const PointerEventData& /*data*/) {}
  virtual void OnPointerUp(const PointerEventData& /*data*/) {}
  virtual void OnPointerClick(const PointerEventData& /*data*/) {}
  virtual void OnDrag(const PointerEventData& /*data*/) {}
};

// IScrollHandler: what a component implements to take the mouse wheel. A turn goes to the
// nearest scroll handler at or above the topmost hit graphic under the pointer, so a list
// scrolls under its cards and buttons too.
class IScrollHandler {
 public:
  virtual ~IScrollHandler() = default;
  virtual void OnScroll(const PointerEventData& data) = 0;
};

}  // namespace Engine
