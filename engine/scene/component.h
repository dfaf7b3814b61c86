// Component: behaviour attached to a scene node. The engine calls the hooks below on the main
// thread; a component overrides the ones it needs.
//
// Order: OnCreated when added; OnEnabled when it (and its node) becomes active; OnStart once,
// before its first OnUpdate; OnUpdate every frame while enabled; OnDisabled when deactivated;
// OnDestroyed when its node is destroyed (deferred to the end of the frame). Application
// events reach every enabled component: OnApplicationPause(true/false) when the application
// goes to the background and back, OnApplicationFocus, OnApplicationQuit.
#pragma once

namespace Engine {

class Node;

class Component {
 public:
  virtual ~Component() = default;

  virtual void OnCreated() {}
  virtual void OnEnabled() {}
  virtual void OnDisabled() {}
  virtual void OnStart() {}
  virtual void OnUpdate() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationQuit() {}
  virtual void OnDestroyed() {}

  Node* GetNode() const { return node_; }

 private:
  friend class Node;
  Node* node_ = nullptr;
};

}  // namespace Engine
