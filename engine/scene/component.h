// Component: behaviour attached to a scene node. The engine calls the hooks below on the main
// thread; a component overrides the ones it needs.
//
// Order: OnCreated when added; OnEnabled when it (and its node) becomes active; OnStart once,
// before its first OnUpdate; OnUpdate every frame while enabled; OnDisabled when deactivated;
// OnDestroyed when its node is destroyed (deferred to the end of the frame). Application
// events reach every enabled component: OnApplicationPause(true/false) when the application
// goes to the background and back, OnApplicationFocus, OnApplicationQuit.
//
// A component added during a frame gets its OnStart and first OnUpdate in the next frame. An
// exception escaping a hook or a routine is caught by the engine, logged with the component's
// name and node path, and the frame goes on; a direct call into a component still throws.
// Routines (routine.h) run on their component and stop when it is disabled or destroyed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/scene/handle.h"
#include "engine/scene/routine.h"

namespace Engine {

class Node;
class Scene;

class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component();

  virtual void OnCreated() {}
  virtual void OnEnabled() {}
  virtual void OnDisabled() {}
  virtual void OnStart() {}
  virtual void OnUpdate() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationQuit() {}
  virtual void OnDestroyed() {}

  // The class name, used in log lines; override for a friendlier one.
  virtual std::string TypeName() const;

  Node* GetNode() const { return node_; }
  Scene& GetScene() const;

  // The component's own switch; it runs only when enabled and its node is active in the tree.
  bool IsEnabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const { return enabledDelivered_; }
  bool IsStarted() const { return started_; }

  // Starts a routine on this component: it runs at once up to its first wait. Refused (empty
  // handle, logged warning) while the component is not active and enabled.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();
  bool IsRoutineRunning(RoutineHandle handle) const;

  // Removes this component from its node at the end of the frame (OnDisabled, OnDestroyed).
  void Destroy();
  bool IsDestroying() const { return destroying_ || removed_; }

  const LifeToken& Life() const { return life_; }

 private:
  friend class Node;
  friend class Scene;
  Node* node_ = nullptr;
  bool enabled_ = true;
  bool enabledDelivered_ = false;
  bool started_ = false;
  bool removed_ = false;
  bool destroying_ = false;
  LifeToken life_ = std::make_shared<const bool>(true);
};

// A handle to a component of type T (see handle.h).
template <class T>
Handle<T> HandleOf(T& component) {
  return Handle<T>(&component, component.Life());
}

}  // namespace Engine
