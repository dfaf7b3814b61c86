/*
 * Edits the node tree and keeps what components have been told about being enabled in step with
 * it. A node belongs to its parent's children_ vector, so a move carries the unique_ptr across and
 * has to update parent_ with it. SetActive and SetParent end in RefreshEnabledStates, which walks
 * the subtree and delivers only the states that changed. Attach and Destroy pass on to the scene,
 * which runs the hooks and frees nodes later.
 */
#include "engine/scene/node.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/scene/scene.h"

namespace Engine {

Node::Node(Scene& scene, Node* parent, std::string name)
    : scene_(scene), parent_(parent), name_(std::move(name)), rect_(*this) {}

Node::~Node() = default;

std::string Node::Path() const {
  if (!parent_) return name_;
  return parent_->Path() + "/" + name_;
}

bool Node::ActiveInHierarchy() const {
  for (const Node* n = this; n; n = n->parent_)
    if (!n->activeSelf_) return false;
  return true;
}

void Node::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  RefreshEnabledStates();
}

namespace {
void Refresh(Scene& scene, Node& node, bool parentActive, void (*deliver)(Scene&, Component&, bool)) {
  bool active = parentActive && node.ActiveSelf();
  for (const auto& c : node.Components()) {
    bool should = active && c->IsEnabled();
    if (should != c->IsActiveAndEnabled()) deliver(scene, *c, should);
  }
  // Hooks may add or remove children; walk by index against the live list.
  for (std::size_t i = 0; i < node.ChildCount(); ++i) Refresh(scene, node.Child(i), active, deliver);
}
}  // namespace

void Node::RefreshEnabledStates() {
  bool parentActive = !parent_ || parent_->ActiveInHierarchy();
  Refresh(scene_, *this, parentActive, [](Scene& scene, Component& c, bool on) {
    // Once removed_ is set a component is on its way out and must not be enabled again.
    if (!c.removed_) scene.SetDelivered(c, on);
  });
}

Node& Node::AddChild(std::string name) {
  children_.push_back(std::make_unique<Node>(scene_, this, std::move(name)));
  return *children_.back();
}

bool Node::IsDescendantOf(const Node& other) const {
  for (const Node* n = parent_; n; n = n->parent_)
    if (n == &other) return true;
  return false;
}

void Node::SetParent(Node& parent, std::ptrdiff_t index, bool keepWorldPlace) {
  if (!parent_) throw std::logic_error("the canvas root cannot be moved");
  if (&parent == this || parent.IsDescendantOf(*this))
    throw std::invalid_argument("node '" + Path() + "' cannot become a child of its own subtree");
  // Read before the move, since these values are computed through the current parent chain.
  const Vec2 worldPosition = rect_.Position();
  const float worldRotation = rect_.WorldRotation();
  const Vec2 worldScale = rect_.LossyScale();
  auto& siblings = parent_->children_;
  auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& c) { return c.get() == this; });
  std::unique_ptr<Node> self = std::move(*it);
  siblings.erase(it);
  auto& target = parent.children_;
  // The index counts after removal: in A, B, C, moving A to index 1 of the same parent gives B, A,
  // C.
  if (index < 0 || static_cast<std::size_t>(index) > target.size()) index = static_cast<std::ptrdiff_t>(target.size());
  target.insert(target.begin() + index, std::move(self));
  parent_ = &parent;
  if (keepWorldPlace) {
    // World rotation is a sum, so adding the difference is enough: local 30 under a new parent at
    // 90 reads 120, and adding 30 - 120 leaves -60.
    rect_.rotation += worldRotation - rect_.WorldRotation();
    const Vec2 parentScale = parent.Rect().LossyScale();
    // Under a zero parent scale no local scale can restore the old one, so it stays as it is.
    if (parentScale.x != 0 && parentScale.y != 0)
      rect_.localScale = {worldScale.x / parentScale.x, worldScale.y / parentScale.y};
    rect_.SetPosition(worldPosition);
  }
  RefreshEnabledStates();
}

std::size_t Node::SiblingIndex() const {
  if (!parent_) return 0;
  const auto& siblings = parent_->children_;
  for (std::size_t i = 0; i < siblings.size(); ++i)
    if (siblings[i].get() == this) return i;
  return 0;
}

void Node::SetSiblingIndex(std::size_t index) {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  std::size_t current = SiblingIndex();
  // The vector holds at least this node, so size() - 1 cannot wrap. Moving A to 2 in A, B, C, D
  // gives B, C, A, D.
  index = std::min(index, siblings.size() - 1);
  if (index == current) return;
  std::unique_ptr<Node> self = std::move(siblings[current]);
  siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(current));
  siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), std::move(self));
}

void Node::SetAsLastSibling() {
  if (parent_) SetSiblingIndex(parent_->children_.size() - 1);
}

Node* Node::Find(std::string_view path) const {
  const Node* current = this;
  while (!path.empty()) {
    auto slash = path.find('/');
    std::string_view segment = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // Empty segments are skipped, so "/a//b" means "a/b".
    if (segment.empty()) continue;
    const Node* next = nullptr;
    for (const auto& child : current->children_)
      if (child->name_ == segment) {
        next = child.get();
        break;
      }
    if (!next) return nullptr;
    current = next;
  }
  // An empty path finds nothing rather than this node.
  return current == this ? nullptr : const_cast<Node*>(current);
}

Node* Node::FindDeep(std::string_view name) {
  if (name_ == name) return this;
  for (const auto& child : children_)
    if (Node* found = child->FindDeep(name)) return found;
  return nullptr;
}

void Node::Attach(std::unique_ptr<Component> owned) {
  Component& component = *owned;
  component.node_ = this;
  components_.push_back(std::move(owned));
  scene_.Register(component);
  scene_.Guard(component, "OnCreated", &Component::OnCreated);
  // OnCreated runs even on an inactive node and may itself have disabled or removed the component,
  // hence the checks after it.
  if (!component.removed_ && component.enabled_ && ActiveInHierarchy()) scene_.SetDelivered(component, true);
}

void Node::Destroy() {
  if (!parent_) {
    Log::Error("The canvas root cannot be destroyed");
    return;
  }
  if (destroying_) return;
  // Set first so that repeated calls schedule one destruction; only this node is marked, not its
  // descendants.
  destroying_ = true;
  scene_.ScheduleDestroy(*this);
}

}  // namespace Engine
