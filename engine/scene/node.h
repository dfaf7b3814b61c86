// Node: one element of the scene tree: a name, an active flag, a rectangle (rect_transform.h)
// and the components that give it behaviour. Nodes own their children and components.
//
// Contract:
// - Nodes are created through Scene::CreateNode or Node::AddChild and live until Destroy();
//   destruction is deferred to the end of the frame and takes the whole subtree. Keep a
//   Handle<Node> (not a raw pointer) to refer to a node you do not own.
// - A node is active in the tree when it and every ancestor is active; only then do its
//   components get OnEnabled/OnUpdate. Changing the flag delivers OnEnabled/OnDisabled at once.
// - Children are ordered; the order is the drawing order (later children draw on top).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/rect_transform.h"

namespace Engine {

class Scene;

class Node {
 public:
  Node(Scene& scene, Node* parent, std::string name);
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;
  ~Node();

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  // Names from the root down, joined by '/'.
  std::string Path() const;

  Scene& GetScene() const { return scene_; }
  Node* Parent() const { return parent_; }
  RectTransform& Rect() { return rect_; }
  const RectTransform& Rect() const { return rect_; }

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const;
  void SetActive(bool active);

  // Tree.
  Node& AddChild(std::string name);
  std::size_t ChildCount() const { return children_.size(); }
  Node& Child(std::size_t index) const { return *children_.at(index); }
  const std::vector<std::unique_ptr<Node>>& Children() const { return children_; }
  // Moves this node under another parent (appended last, or at `index`). By default the local
  // layout is kept; with keepWorldPlace the pivot, rotation and scale stay where they are on
  // the canvas (a flask lifted into the animation layer does not jump).
  void SetParent(Node& parent, std::ptrdiff_t index = -1, bool keepWorldPlace = false);
  std::size_t SiblingIndex() const;
  void SetSiblingIndex(std::size_t index);
  void SetAsLastSibling();
  bool IsDescendantOf(const Node& other) const;
  // Child by name path relative to this node ("Board/Flask 3"); nullptr when absent.
  Node* Find(std::string_view path) const;
  // First node of this subtree (depth first, this node included) with the name.
  Node* FindDeep(std::string_view name);

  // Components.
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& component = *owned;
    Attach(std::move(owned));
    return component;
  }
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* typed = dynamic_cast<T*>(c.get())) return typed;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> found;
    for (const auto& c : components_)
      if (auto* typed = dynamic_cast<T*>(c.get())) found.push_back(typed);
    return found;
  }
  // Depth first over this subtree, this node first; inactive nodes included on request.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !ActiveInHierarchy()) return nullptr;
    if (auto* own = GetComponent<T>()) return own;
    for (const auto& child : children_)
      if (auto* found = child->GetComponentInChildren<T>(includeInactive)) return found;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> found;
    CollectInChildren(found, includeInactive);
    return found;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  // Deferred: the node and its subtree go at the end of the frame.
  void Destroy();
  bool IsDestroying() const { return destroying_; }

  Handle<Node> GetHandle() { return Handle<Node>(this, life_); }

 private:
  friend class Scene;
  friend class Component;
  void Attach(std::unique_ptr<Component> component);
  void RefreshEnabledStates();
  template <class T>
  void CollectInChildren(std::vector<T*>& found, bool includeInactive) const {
    if (!includeInactive && !ActiveInHierarchy()) return;
    for (const auto& c : components_)
      if (auto* typed = dynamic_cast<T*>(c.get())) found.push_back(typed);
    for (const auto& child : children_) child->CollectInChildren(found, includeInactive);
  }

  Scene& scene_;
  Node* parent_;
  std::string name_;
  bool activeSelf_ = true;
  bool destroying_ = false;
  RectTransform rect_;
  std::vector<std::unique_ptr<Node>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  LifeToken life_ = std::make_shared<const bool>(true);
};

}  // namespace Engine
