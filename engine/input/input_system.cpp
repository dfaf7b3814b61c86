/*
 * Routes pointer and key events into the scene. Window pixels become a canvas point, a walk of the
 * scene tree collects the graphics under it, and from the topmost one's node a climb through the
 * parents looks for a handler. A press remembers that handler and its node until the release, the
 * next press or the node's destruction. Moves and the release go to the remembered pair, and a
 * fresh hit test decides only whether a click follows.
 */
#include "engine/input/input_system.h"

#include <algorithm>

#include "engine/render/canvas_scaler.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"

namespace Engine {

namespace {

// Reverse drawing order: last child first, a node's children before the node itself.
void CollectTopmostFirst(const Node& node, bool underBlockingGroup, Vec2 point, std::vector<Graphic*>& out) {
  if (!node.ActiveSelf() || node.IsDestroying()) return;
  bool blocking = underBlockingGroup;
  for (auto* group : node.GetComponents<CanvasGroup>()) {
    if (!group->IsEnabled()) continue;
    // The order matters: a group that ignores its parents first cancels their refusal, then its
    // own flags may refuse again. Under a non-interactable group, such a group with both flags on
    // makes its subtree hittable.
    if (group->ignoreParentGroups) blocking = true;
    if (!group->interactable || !group->blocksRaycasts) blocking = false;
  }
  const auto& children = node.Children();
  for (auto it = children.rbegin(); it != children.rend(); ++it) CollectTopmostFirst(**it, blocking, point, out);
  // Returns only after the children were walked, since one of them may carry a group that ignores
  // this refusal.
  if (!blocking) return;
  auto graphics = node.GetComponents<Graphic>();
  for (auto it = graphics.rbegin(); it != graphics.rend(); ++it) {
    Graphic* g = *it;
    if (g->IsEnabled() && g->raycastTarget && g->HitTest(point)) out.push_back(g);
  }
}

template <class Handler = IPointerHandler>
std::pair<Handler*, Node*> HandlerFor(Node* node) {
  for (Node* n = node; n; n = n->Parent()) {
    for (const auto& component : n->Components()) {
      // A disabled handler is passed over and the climb goes on, so a parent's handler can take
      // the event.
      if (!component->IsEnabled()) continue;
      if (auto* handler = dynamic_cast<Handler*>(component.get())) return {handler, n};
    }
  }
  return {nullptr, nullptr};
}

}  // namespace

std::vector<Graphic*> InputSystem::RaycastAll(Vec2 canvasPoint) const {
  std::vector<Graphic*> hits;
  const Rect canvas{0, 0, RectTransform::CANVAS_WIDTH, RectTransform::CANVAS_HEIGHT};
  if (!canvas.Contains(canvasPoint)) return hits;
  CollectTopmostFirst(scene_.Root(), true, canvasPoint, hits);
  return hits;
}

IPointerHandler* InputSystem::HandlerAt(Vec2 canvasPoint) const {
  auto hits = RaycastAll(canvasPoint);
  if (hits.empty()) return nullptr;
  return HandlerFor(hits.front()->GetNode()).first;
}

void InputSystem::HandleEvent(const PlatformEvent& event, int windowWidth, int windowHeight) {
  const CanvasScaler scaler = CanvasScaler::Fit(windowWidth, windowHeight);
  const Vec2 point = scaler.ToCanvas({event.x, event.y});
  switch (event.type) {
    case PlatformEvent::Type::PointerDown:
      PointerDown(point);
      break;
    case PlatformEvent::Type::PointerMove:
      PointerMove(point);
      break;
    case PlatformEvent::Type::PointerUp:
      PointerUp(point);
      break;
    case PlatformEvent::Type::Wheel:
      Scroll(point, {event.dx, event.dy});
      break;
    case PlatformEvent::Type::KeyDown:
    case PlatformEvent::Type::KeyUp:
      OnKey.Raise(KeyEvent{event.key == KEY_BACK ? KEY_ESCAPE : event.key, event.mods,
                           event.type == PlatformEvent::Type::KeyDown});
      break;
    default:
      break;
  }
}

void InputSystem::PointerDown(Vec2 canvasPoint) {
  // Set even when nothing is hit, so IsPressed follows the pointer; without a handler, the moves
  // and release that follow call nothing.
  pressed_ = true;
  data_ = {canvasPoint, canvasPoint, 0};
  pressHandler_ = nullptr;
  pressNode_ = nullptr;
  auto hits = RaycastAll(canvasPoint);
  if (hits.empty()) return;
  auto [handler, node] = HandlerFor(hits.front()->GetNode());
  if (!handler) return;
  pressHandler_ = handler;
  pressNode_ = node;
  scene_.Guard(node->Name(), "OnPointerDown", [&] { handler->OnPointerDown(data_); });
}

void InputSystem::PointerMove(Vec2 canvasPoint) {
  data_.position = canvasPoint;
  if (!pressed_ || !pressHandler_) return;
  IPointerHandler* handler = pressHandler_;
  scene_.Guard(pressNode_->Name(), "OnDrag", [&] { handler->OnDrag(data_); });
}

void InputSystem::PointerUp(Vec2 canvasPoint) {
  data_.position = canvasPoint;
  // The state is cleared before the callbacks, so a handler that asks IsPressed or starts a new
  // press finds the old one finished.
  const bool wasPressed = std::exchange(pressed_, false);
  IPointerHandler* handler = std::exchange(pressHandler_, nullptr);
  Node* node = std::exchange(pressNode_, nullptr);
  if (!wasPressed || !handler) return;
  scene_.Guard(node->Name(), "OnPointerUp", [&] { handler->OnPointerUp(data_); });
  // Tested after OnPointerUp, on the scene as that call left it: if it made the node inactive, no
  // click follows.
  if (HandlerAt(canvasPoint) == handler) {
    scene_.Guard(node->Name(), "OnPointerClick", [&] { handler->OnPointerClick(data_); });
  }
}

void InputSystem::Scroll(Vec2 canvasPoint, Vec2 notches) {
  auto hits = RaycastAll(canvasPoint);
  if (hits.empty()) return;
  auto [handler, node] = HandlerFor<IScrollHandler>(hits.front()->GetNode());
  if (!handler) return;
  // Local data, so turning the wheel during a drag leaves the press's data_ untouched.
  PointerEventData data{canvasPoint, canvasPoint, 0, notches};
  scene_.Guard(node->Name(), "OnScroll", [&] { handler->OnScroll(data); });
}

void InputSystem::OnNodeDestroyed(Node& node) {
  if (&node == pressNode_) {
    // pressed_ stays on until the release, which then finds no handler and calls nothing.
    pressHandler_ = nullptr;
    pressNode_ = nullptr;
  }
}

}  // namespace Engine
