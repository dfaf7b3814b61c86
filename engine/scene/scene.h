// Scene: the one tree of nodes the game runs in, with the per-frame machinery: lifecycle hooks,
// routines, deferred destruction and the systems (tweens, input) that hook into each frame.
//
// A frame, as the frame loop drives it:
//   BeginFrame(time)  components added since the last frame join; OnStart for new ones
//   Update()          OnUpdate of every active component; routines waiting a frame, seconds or a
//                     condition; every system's Update; deferred destruction
//   (the platform draws)
//   EndFrame()        routines waiting for the end of the frame; deferred destruction again
// The update walk visits the components present when the frame began; additions wait for the
// next frame, removals for the end of this one. Application events (pause, focus, quit) reach
// every active and enabled component at once.
//
// The root node is the canvas ("Canvas", 1080 x 1920 reference rectangle).
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/device/frame_rate_settings.h"
#include "engine/scene/component.h"
#include "engine/scene/frame_time.h"
#include "engine/scene/node.h"
#include "engine/scene/routine.h"

namespace Engine {

// A per-frame service of the scene (tweens, input). Created with Scene::System<T>().
class ISceneSystem {
 public:
  virtual ~ISceneSystem() = default;
  virtual void Update(Scene& scene) = 0;
  // Called for each node of a subtree about to be freed, before its components are.
  virtual void OnNodeDestroyed(Node& /*node*/) {}
  // Unscaled seconds until this system next needs a frame: 0 while it animates, nullopt while
  // it waits for nothing (see Scene::NextFrameIn).
  virtual std::optional<double> NextFrameIn() const { return std::nullopt; }
};

class Scene {
 public:
  Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  ~Scene();

  Node& Root() { return *root_; }
  const Node& Root() const { return *root_; }
  // A new node under the parent (the root when none is given).
  Node& CreateNode(std::string name, Node* parent = nullptr);
  // Node by path from the root ("Board/Flask 3"); the root's own name may lead the path.
  Node* Find(std::string_view path) const;
  // Every component of type T in the tree, depth first (inactive nodes too by default).
  template <class T>
  std::vector<T*> FindAll(bool includeInactive = true) const {
    return root_->GetComponentsInChildren<T>(includeInactive);
  }

  const FrameTime& Time() const { return time_; }
  // The application's frame-rate settings (the frame loop's while one runs this scene).
  IFrameRateSettings& FrameRate() { return frameRate_ ? *frameRate_ : ownFrameRate_; }
  void SetFrameRateSettings(IFrameRateSettings* settings) { frameRate_ = settings; }

  // The frame (see the class comment). Calling Update without BeginFrame is a programming error.
  void BeginFrame(const FrameTime& time);
  void Update();
  void EndFrame();
  // Convenience for tests and tools: one whole frame with the given time.
  void RunFrame(const FrameTime& time);
  bool InFrame() const { return inFrame_; }

  void BroadcastPause(bool paused);
  void BroadcastFocus(bool focused);
  void BroadcastQuit();

  // The one instance of a system type, created on first use and updated every frame after
  // components and routines, in creation order.
  template <class T>
  T& System() {
    auto key = std::type_index(typeid(T));
    auto it = systemIndex_.find(key);
    if (it != systemIndex_.end()) return static_cast<T&>(*systems_[it->second]);
    auto owned = std::make_unique<T>(*this);
    T& system = *owned;
    systemIndex_.emplace(key, systems_.size());
    systems_.push_back(std::move(owned));
    return system;
  }
  template <class T>
  T* FindSystem() const {
    auto it = systemIndex_.find(std::type_index(typeid(T)));
    return it == systemIndex_.end() ? nullptr : static_cast<T*>(systems_[it->second].get());
  }

  // Runs a hook, logging (not propagating) what escapes it. Used by systems for callbacks too.
  void Guard(const std::string& who, const char* what, const std::function<void()>& call);
  void Guard(Component& component, const char* hook, void (Component::*method)());

  // Idle frames. After a frame the loop asks when the scene next needs one, and with a window
  // sleeps until then unless input or a wake comes first: 0 while a tween plays, a routine
  // waits for a frame or its condition already holds, or a component asked for the next frame
  // during this one; the nearest deadline of a routine's wait or a system (the timer queue);
  // nullopt when nothing waits. A routine's unmet condition asks for no frame of its own; the
  // loop's occasional idle frame checks it again.
  std::optional<double> NextFrameIn() const;
  // For what animates in OnUpdate without a tween (tint fades, particles, a bobbing pointer):
  // the next frame is needed. Main thread.
  void RequestFrame() { frameRequested_ = true; }
  // Thread safe: ends the frame loop's idle wait now (work handed over from another thread,
  // a timer scheduled from one). Does nothing while no loop listens.
  void Wake() const;
  // The frame loop's wake; called from any thread.
  void SetWaker(std::function<void()> waker);

  std::size_t ComponentCount() const { return components_.size() + added_.size(); }
  std::size_t RoutineCount() const;

 private:
  friend class Node;
  friend class Component;
  struct RoutineEntry;

  void Register(Component& component);
  void ScheduleDestroy(Node& node);
  void ScheduleDestroy(Component& component);
  void DestroyComponents(std::vector<Component*> components);
  void SweepDestroyed();
  void DestroySubtreeHooks(Node& node);
  void CollectSubtree(Node& node, std::vector<Node*>& out);
  void SetDelivered(Component& component, bool enabled);

  RoutineHandle StartRoutine(Component& owner, Routine routine);
  void StopRoutine(Component& owner, RoutineHandle handle);
  void StopRoutines(Component& owner);
  bool IsRoutineRunning(RoutineHandle handle) const;
  void Resume(RoutineEntry& entry);
  void Stamp(RoutineEntry& entry);
  void RunRoutines(bool endOfFrame);
  void CompactRoutines();

  std::unique_ptr<Node> root_;
  FrameTime time_;
  bool frameRequested_ = false;
  bool frameRequestedLast_ = false;
  mutable std::mutex wakerMutex_;
  std::function<void()> waker_;
  BasicFrameRateSettings ownFrameRate_;
  IFrameRateSettings* frameRate_ = nullptr;
  bool inFrame_ = false;
  bool inEndPhase_ = false;
  std::vector<Component*> components_;
  std::vector<Component*> added_;
  std::vector<Node*> pendingDestroy_;
  std::vector<Component*> pendingComponents_;
  std::vector<std::unique_ptr<RoutineEntry>> routines_;
  int routineWalks_ = 0;
  std::uint64_t nextRoutineId_ = 1;
  std::vector<std::unique_ptr<ISceneSystem>> systems_;
  std::unordered_map<std::type_index, std::size_t> systemIndex_;
};

}  // namespace Engine
