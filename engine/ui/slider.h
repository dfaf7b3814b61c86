// Slider: a value between minValue and maxValue shown by a fill rectangle (stretched from the
// start edge up to the value) and an optional handle placed at the value. Interactable
// sliders follow the pointer while pressed; progress bars set the value from code.
#pragma once

#include "common/event.h"
#include "engine/scene/handle.h"
#include "engine/scene/node.h"
#include "engine/ui/pointer_handler.h"

namespace Engine {

class Slider : public Component, public IPointerHandler {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  Handle<Node> fillRect;    // child whose anchors span the filled part
  Handle<Node> handleRect;  // child moved to the value (optional)
  Direction direction = Direction::LeftToRight;
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  bool interactable = true;
  Common::Event<float> onValueChanged;

  float Value() const { return value_; }
  // Clamped (and rounded for whole numbers); raises onValueChanged when it changed.
  void SetValue(float value);
  void SetValueWithoutNotify(float value);
  float NormalizedValue() const;
  void SetNormalizedValue(float normalized);

  void OnEnabled() override { UpdateVisuals(); }
  void OnPointerDown(const PointerEventData& data) override;
  void OnDrag(const PointerEventData& data) override;

 private:
  bool Set(float value, bool notify);
  void UpdateVisuals();
  void FollowPointer(Vec2 canvasPoint);
  float value_ = 0;
};

}  // namespace Engine
