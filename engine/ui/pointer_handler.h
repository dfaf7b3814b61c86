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
};

class IPointerHandler {
 public:
  virtual ~IPointerHandler() = default;
  virtual void OnPointerDown(const PointerEventData& /*data*/) {}
  virtual void OnPointerUp(const PointerEventData& /*data*/) {}
  virtual void OnPointerClick(const PointerEventData& /*data*/) {}
  virtual void OnDrag(const PointerEventData& /*data*/) {}
};

}  // namespace Engine
