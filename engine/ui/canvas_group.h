// CanvasGroup: transparency, interactivity and hit-testing of a whole subtree. Nested groups
// multiply their transparency and AND their flags, unless a group ignores its parents.
// A view fading out sets interactable and blocksRaycasts false at once, so it stops taking
// taps while it is still partly visible.
#pragma once

#include "engine/render/canvas_element.h"

namespace Engine {

class CanvasGroup : public CanvasElement {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  void DrawBegin(DrawContext& context) override;

  // What the groups on the node and above it say, combined.
  struct State {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
  };
  static State Effective(const Node& node);
};

}  // namespace Engine
