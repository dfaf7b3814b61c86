/*
 * Combines a canvas group's settings with those of the groups above it: alpha through the draw
 * context while drawing, and alpha with both interaction flags by walking up the parents on
 * request.
 */
#include "engine/ui/canvas_group.h"

#include <algorithm>

#include "engine/scene/node.h"

namespace Engine {

void CanvasGroup::DrawBegin(DrawContext& context) {
  // The walk restores the parent's alpha when it leaves the node.
  context.alpha = ignoreParentGroups ? alpha : context.alpha * alpha;
  context.alpha = std::clamp(context.alpha, 0.0f, 1.0f);
}

CanvasGroup::State CanvasGroup::Effective(const Node& node) {
  State state;
  for (const Node* n = &node; n; n = n->Parent()) {
    bool stop = false;
    for (auto* group : n->GetComponents<CanvasGroup>()) {
      if (!group->IsEnabled()) continue;
      state.alpha *= group->alpha;
      state.interactable = state.interactable && group->interactable;
      state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts;
      stop = stop || group->ignoreParentGroups;
    }
    // Checked after all groups on this node have counted: alpha 0.5 under a parent's 0.8 gives
    // 0.4, or 0.5 if the walk stops here.
    if (stop) break;
  }
  return state;
}

}  // namespace Engine
