/*
 * Places a node's children one after another along one axis and aligns each across the other.
 * SetLayoutNow collects the children that take part, sums their scaled sizes to find where the
 * block starts, then walks a cursor through them and writes their anchors and positions.
 */
#include "engine/ui/layout_group.h"

#include <vector>

#include "engine/scene/node.h"

namespace Engine {

void LayoutGroup::SetLayoutNow() {
  Node* node = GetNode();
  if (!node) return;
  std::vector<Node*> items;
  for (const auto& child : node->Children()) {
    if (!child->ActiveSelf() || child->IsDestroying()) continue;
    if (auto* element = child->GetComponent<LayoutElement>(); element && element->ignoreLayout) continue;
    items.push_back(child.get());
  }
  // Also keeps the unsigned items.size() - 1 below from wrapping round.
  if (items.empty()) return;

  const Vec2 size = node->Rect().Size();
  // Relies on the enum's order, three per row: MiddleRight is 5, so 5 % 3 = 2 gives alignX 1 and 5
  // / 3 = 1 gives alignY 0.5.
  const int index = static_cast<int>(childAlignment);
  const float alignX = (index % 3) * 0.5f;  // 0 left, 0.5 centre, 1 right
  const float alignY = (index / 3) * 0.5f;  // 0 upper, 0.5 middle, 1 lower
  const float innerW = size.x - padding.left - padding.right;
  const float innerH = size.y - padding.top - padding.bottom;

  float total = spacing * static_cast<float>(items.size() - 1);
  for (Node* item : items) {
    Vec2 s = item->Rect().Size() * item->Rect().localScale;
    total += horizontal_ ? s.x : s.y;
  }
  // Along the axis: the block of children is aligned within the padded area.
  float cursor = horizontal_ ? padding.left + (innerW - total) * alignX : padding.top + (innerH - total) * alignY;
  for (Node* item : items) {
    RectTransform& rect = item->Rect();
    const Vec2 own = rect.Size();
    const Vec2 scaled = own * rect.localScale;
    float left, top;  // offsets of the child's scaled box from the group's top-left corner
    if (horizontal_) {
      left = cursor;
      top = padding.top + (innerH - scaled.y) * alignY;
      cursor += scaled.x + spacing;
    } else {
      top = cursor;
      left = padding.left + (innerW - scaled.x) * alignX;
      cursor += scaled.y + spacing;
    }
    // With both anchors on one point sizeDelta is the whole size, so the size read before the
    // anchors changed is written back.
    rect.anchorMin = rect.anchorMax = {0, 1};
    rect.sizeDelta = own;
    // Y is negated because top counts downwards: top 10, height 40 and pivot 0.5 give -30.
    rect.anchoredPosition = {left + scaled.x * rect.pivot.x, -(top + scaled.y * (1 - rect.pivot.y))};
  }
}

}  // namespace Engine
