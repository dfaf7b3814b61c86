// AchievementScrollView: the vertical list the profile scrolls. Its node is the viewport (it
// clips and takes the drags); `content` is a child anchored to the viewport's top whose
// anchored y is the scroll offset: 0 shows the top, larger values move the list up.
//
// Contract: the offset always stays between 0 and (content height − viewport height), or 0
// when the list fits; dragging moves the list with the pointer; a notch of the mouse wheel
// turned away from the player moves it `scrollSensitivity` units towards its top.
#pragma once

#include <string>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/node.h"
#include "engine/ui/pointer_handler.h"

namespace Lumivar {

class AchievementScrollView : public Engine::Component, public Engine::IPointerHandler, public Engine::IScrollHandler {
 public:
  Engine::Handle<Engine::Node> content;
  // Canvas units per notch: about half a card.
  float scrollSensitivity = 120;

  float MaxOffset() const;
  float Offset() const;
  // Clamped to the scroll range.
  void SetOffset(float offset);

  void OnPointerDown(const Engine::PointerEventData& data) override;
  void OnDrag(const Engine::PointerEventData& data) override;
  void OnScroll(const Engine::PointerEventData& data) override;
  std::string TypeName() const override { return "AchievementScrollView"; }

 private:
  float lastY_ = 0;
};

}  // namespace Lumivar
