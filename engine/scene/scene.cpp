/*
 * Drives components, routines and systems through a frame and carries out deferred destruction.
 * BeginFrame takes in newly registered components and starts them, Update runs hooks, then
 * routines, then systems, and EndFrame resumes the end-of-frame waits; the last two each finish
 * with a sweep. The component lists hold raw pointers to objects the nodes own, so a sweep clears
 * the entries before freeing anything. A routine is first marked stopped, and its entry is erased
 * only when no walk over routines_ is in progress. Component hooks run through Guard, so an
 * exception is logged and the frame goes on.
 */
#include "engine/scene/scene.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/core/log.h"

namespace Engine {

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> self) noexcept {
  // Returning the parent's handle resumes it directly in place of the routine that ended. Its
  // child link is cleared first, or Leaf would still lead to the finished routine. Without a
  // parent, control goes back to whoever called resume().
  if (auto parent = self.promise().parent) {
    parent.promise().child = {};
    return parent;
  }
  return std::noop_coroutine();
}

Routine::CoHandle Routine::Leaf() const {
  // Only the innermost routine is suspended on a wait, so its promise holds the one to check.
  CoHandle h = handle_;
  while (h && h.promise().child) h = h.promise().child;
  return h;
}

// One started routine. While running is set its coroutine is on the call stack and must not be
// destroyed, so a stop only sets stopped and Resume cleans up afterwards.
struct Scene::RoutineEntry {
  Component* owner;
  std::uint64_t id;
  Routine task;
  bool running = false;
  bool stopped = false;
};

Scene::Scene() : root_(std::make_unique<Node>(*this, nullptr, "Canvas")) {
  RectTransform& canvas = root_->Rect();
  canvas.anchorMin = {0, 0};
  canvas.anchorMax = {1, 1};
  // The default delta of 100 would make the canvas 1180 x 2020.
  canvas.sizeDelta = {0, 0};
}

Scene::~Scene() {
  // Components hear of the end as of any destruction; routines go first, they may point anywhere.
  for (auto& entry : routines_) entry->task = Routine();
  routines_.clear();
  DestroySubtreeHooks(*root_);
  components_.clear();
  added_.clear();
  root_.reset();
}

Node& Scene::CreateNode(std::string name, Node* parent) {
  return (parent ? *parent : *root_).AddChild(std::move(name));
}

Node* Scene::Find(std::string_view path) const {
  std::string_view rootName = root_->Name();
  // The root's name is optional: "Canvas/Board" and "Board" find the same node, while
  // "CanvasBoard" is left whole because no '/' follows. The slash left at the front is skipped by
  // Node::Find as an empty segment.
  if (path.substr(0, rootName.size()) == rootName && (path.size() == rootName.size() || path[rootName.size()] == '/')) {
    path.remove_prefix(rootName.size());
    if (path.empty()) return root_.get();
  }
  return root_->Find(path);
}

void Scene::Guard(const std::string& who, const char* what, const std::function<void()>& call) {
  try {
    call();
  } catch (const std::exception& e) {
    Log::Error("{} threw in {}: {}", who, what, e.what());
  } catch (...) {
    Log::Error("{} threw in {}: unknown exception", who, what);
  }
}

namespace {
std::string Describe(const Component& c) {
  return c.TypeName() + " on '" + (c.GetNode() ? c.GetNode()->Path() : std::string("?")) + "'";
}
}  // namespace

void Scene::Guard(Component& component, const char* hook, void (Component::*method)()) {
  try {
    (component.*method)();
  } catch (const std::exception& e) {
    Log::Error("{} threw in {}: {}", Describe(component), hook, e.what());
  } catch (...) {
    Log::Error("{} threw in {}: unknown exception", Describe(component), hook);
  }
}

// Kept apart until the next BeginFrame, so components_ does not grow while Update walks it and
// OnStart comes before the first OnUpdate.
void Scene::Register(Component& component) { added_.push_back(&component); }

void Scene::SetDelivered(Component& component, bool enabled) {
  // Set before the hook: OnEnabled can then start routines, while OnDisabled, which runs after
  // they have been stopped, cannot start new ones.
  component.enabledDelivered_ = enabled;
  if (enabled) {
    Guard(component, "OnEnabled", &Component::OnEnabled);
  } else {
    StopRoutines(component);
    Guard(component, "OnDisabled", &Component::OnDisabled);
  }
}

void Scene::BeginFrame(const FrameTime& time) {
  time_ = time;
  inFrame_ = true;
  components_.insert(components_.end(), added_.begin(), added_.end());
  added_.clear();
  const std::size_t count = components_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = components_[i];
    if (c->removed_ || !c->enabledDelivered_ || c->started_) continue;
    // Marked before the call, so an OnStart that throws is not run again.
    c->started_ = true;
    Guard(*c, "OnStart", &Component::OnStart);
  }
}

void Scene::Update() {
  const std::size_t count = components_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = components_[i];
    if (c->removed_ || !c->enabledDelivered_ || !c->started_) continue;
    Guard(*c, "OnUpdate", &Component::OnUpdate);
  }
  RunRoutines(false);
  for (std::size_t i = 0; i < systems_.size(); ++i) {
    ISceneSystem& system = *systems_[i];
    Guard("scene system", "Update", [&] { system.Update(*this); });
  }
  SweepDestroyed();
}

void Scene::EndFrame() {
  // Tells Stamp that a WaitEndOfFrame issued from here on means the next frame's end.
  inEndPhase_ = true;
  RunRoutines(true);
  inEndPhase_ = false;
  SweepDestroyed();
  inFrame_ = false;
  // Requests made up to now count for the coming NextFrameIn; new ones collect afresh.
  frameRequestedLast_ = std::exchange(frameRequested_, false);
}

void Scene::Wake() const {
  std::lock_guard lock(wakerMutex_);
  // Called with the lock held, so SetWaker does not return while another thread is still inside
  // the old waker.
  if (waker_) waker_();
}

void Scene::SetWaker(std::function<void()> waker) {
  std::lock_guard lock(wakerMutex_);
  waker_ = std::move(waker);
}

// Real seconds until a frame is needed: 0 for at once, empty when nothing is waiting for one. The
// soonest answer among routines and systems wins, and overdue ones count as 0.
std::optional<double> Scene::NextFrameIn() const {
  if (frameRequestedLast_ || !added_.empty() || !pendingDestroy_.empty() || !pendingComponents_.empty()) return 0.0;
  std::optional<double> next;
  auto consider = [&next](std::optional<double> in) {
    if (in && (!next || *in < *next)) next = std::max(0.0, *in);
  };
  for (const auto& entry : routines_) {
    if (entry->stopped || !entry->task.Valid()) continue;
    const RoutineWait& wait = entry->task.Leaf().promise().wait;
    // Scaled waits convert to real time: 1 scaled second left at time scale 0.5 is 2 seconds away.
    switch (wait.kind) {
      case RoutineWait::Kind::Seconds:
        // Scaled time stands still at time scale 0: such a wait needs no frame until it moves.
        if (time_.timeScale > 0) consider((wait.until - time_.time) / time_.timeScale);
        break;
      case RoutineWait::Kind::SecondsUnscaled:
        consider(wait.until - time_.unscaledTime);
        break;
      case RoutineWait::Kind::Until: {
        bool met = true;
        try {
          // The condition is evaluated here as well as in RunRoutines, so it may run more than
          // once per frame. If it throws, met stays true and a frame is asked for at once.
          met = !wait.condition || wait.condition();
        } catch (...) {
          // The frame's own check reports it.
        }
        if (met) return 0.0;
        break;
      }
      default:
        return 0.0;
    }
  }
  for (const auto& system : systems_) consider(system->NextFrameIn());
  return next;
}

void Scene::RunFrame(const FrameTime& time) {
  BeginFrame(time);
  Update();
  EndFrame();
}

template <class Hook>
static void Broadcast(Scene& scene, const std::vector<Component*>& a, const std::vector<Component*>& b, Hook hook) {
  // Walks a copy, because a hook may register components and so grow added_.
  std::vector<Component*> all(a);
  all.insert(all.end(), b.begin(), b.end());
  for (Component* c : all) {
    if (!c->IsActiveAndEnabled()) continue;
    hook(scene, *c);
  }
}

void Scene::BroadcastPause(bool paused) {
  Broadcast(*this, components_, added_, [paused](Scene& s, Component& c) {
    s.Guard(Describe(c), "OnApplicationPause", [&] { c.OnApplicationPause(paused); });
  });
}

void Scene::BroadcastFocus(bool focused) {
  Broadcast(*this, components_, added_, [focused](Scene& s, Component& c) {
    s.Guard(Describe(c), "OnApplicationFocus", [&] { c.OnApplicationFocus(focused); });
  });
}

void Scene::BroadcastQuit() {
  Broadcast(*this, components_, added_,
            [](Scene& s, Component& c) { s.Guard(c, "OnApplicationQuit", &Component::OnApplicationQuit); });
}

// ---- destruction ----

void Scene::ScheduleDestroy(Node& node) { pendingDestroy_.push_back(&node); }
void Scene::ScheduleDestroy(Component& component) { pendingComponents_.push_back(&component); }

void Scene::DestroyComponents(std::vector<Component*> components) {
  // Disabling the whole batch first means each OnDisabled runs before OnDestroyed of anything in
  // the batch.
  for (Component* c : components)
    if (c->enabledDelivered_) SetDelivered(*c, false);
  for (Component* c : components) {
    // Set before OnDestroyed so that the hook cannot start a routine or get the component enabled
    // again.
    c->removed_ = true;
    StopRoutines(*c);
    Guard(*c, "OnDestroyed", &Component::OnDestroyed);
  }
  auto removed = [](Component* c) { return c->removed_; };
  std::erase_if(components_, removed);
  std::erase_if(added_, removed);
  for (Component* c : components) {
    auto& owned = c->node_->components_;
    std::erase_if(owned, [c](const auto& p) { return p.get() == c; });
  }
}

void Scene::CollectSubtree(Node& node, std::vector<Node*>& out) {
  out.push_back(&node);
  for (const auto& child : node.children_) CollectSubtree(*child, out);
}

// Runs the farewell hooks of a subtree, parents before children, without freeing anything; the
// caller does that. The loops go by index because a hook may add components to the node being
// walked.
void Scene::DestroySubtreeHooks(Node& node) {
  std::vector<Node*> nodes;
  CollectSubtree(node, nodes);
  for (Node* n : nodes)
    for (std::size_t i = 0; i < n->components_.size(); ++i) {
      Component& c = *n->components_[i];
      if (c.enabledDelivered_) SetDelivered(c, false);
    }
  for (Node* n : nodes)
    for (std::size_t i = 0; i < n->components_.size(); ++i) {
      Component& c = *n->components_[i];
      if (c.removed_) continue;
      c.removed_ = true;
      StopRoutines(c);
      Guard(c, "OnDestroyed", &Component::OnDestroyed);
    }
  for (Node* n : nodes)
    for (auto& system : systems_) system->OnNodeDestroyed(*n);
  // Hooks may have added components to the dying subtree; none may survive in the lists.
  nodes.clear();
  // Collected again, as hooks may have added nodes too; the latecomers are marked without an
  // OnDestroyed.
  CollectSubtree(node, nodes);
  for (Node* n : nodes)
    for (auto& c : n->components_) {
      c->removed_ = true;
      StopRoutines(*c);
    }
}

void Scene::SweepDestroyed() {
  // Hooks run here may destroy more; a few passes settle any chain.
  for (int pass = 0; pass < 8 && (!pendingDestroy_.empty() || !pendingComponents_.empty()); ++pass) {
    // Single components first, while every node is still there.
    std::vector<Component*> components;
    // Swapped out so that requests made by the hooks land in an empty list for the next pass.
    components.swap(pendingComponents_);
    std::erase_if(components, [](Component* c) { return c->removed_; });
    DestroyComponents(std::move(components));

    std::vector<Node*> pending;
    pending.swap(pendingDestroy_);
    // A node inside another dying subtree goes with it.
    std::vector<Node*> tops;
    for (Node* n : pending) {
      bool covered = false;
      // If a panel and a button inside it are both scheduled, only the panel is kept: freeing it
      // frees the button, whose pointer would then dangle.
      for (Node* p = n->parent_; p && !covered; p = p->parent_) covered = p->destroying_;
      if (!covered) tops.push_back(n);
    }
    for (Node* n : tops) DestroySubtreeHooks(*n);
    auto removed = [](Component* c) { return c->removed_; };
    std::erase_if(components_, removed);
    std::erase_if(added_, removed);
    for (Node* n : tops) {
      auto& siblings = n->parent_->children_;
      auto it = std::find_if(siblings.begin(), siblings.end(), [n](const auto& c) { return c.get() == n; });
      if (it == siblings.end()) continue;
      // Taken out of the vector before it is freed, so the siblings are already in order when its
      // destructors run.
      std::unique_ptr<Node> doomed = std::move(*it);
      siblings.erase(it);
      doomed.reset();
    }
  }
  if (!pendingDestroy_.empty() || !pendingComponents_.empty())
    Log::Warning("Destruction kept scheduling more destruction; the rest waits a frame");
}

// ---- routines ----

std::size_t Scene::RoutineCount() const {
  return static_cast<std::size_t>(
      std::count_if(routines_.begin(), routines_.end(), [](const auto& e) { return !e->stopped && e->task.Valid(); }));
}

RoutineHandle Scene::StartRoutine(Component& owner, Routine routine) {
  if (!routine.Valid()) return {};
  if (!owner.enabledDelivered_ || owner.removed_) {
    Log::Warning("{} is not active; routine not started", Describe(owner));
    return {};
  }
  auto entry = std::make_unique<RoutineEntry>(RoutineEntry{&owner, nextRoutineId_++, std::move(routine)});
  RoutineEntry& ref = *entry;
  routines_.push_back(std::move(entry));
  // Copied before the routine runs, because it may finish at its first resume and its entry be
  // erased below. The caller still gets a non-empty handle, which then matches nothing.
  RoutineHandle handle{ref.id};
  // A running routine may start another, so walks nest; erasing entries during an outer one would
  // shift the indices it steps through.
  ++routineWalks_;
  Resume(ref);
  --routineWalks_;
  if (routineWalks_ == 0) CompactRoutines();
  return handle;
}

void Scene::Resume(RoutineEntry& entry) {
  Routine::CoHandle leaf = entry.task.Leaf();
  entry.running = true;
  leaf.resume();
  entry.running = false;
  // Stopped from inside: now that it is suspended its frame can go. An exception that escaped
  // after the stop is dropped without a log entry.
  if (entry.stopped) {
    entry.task = Routine();
    return;
  }
  // Resuming the leaf may have carried on into its callers, so the outermost routine is the one
  // tested.
  if (entry.task.Done()) {
    if (auto error = entry.task.Handle().promise().error) {
      try {
        std::rethrow_exception(error);
      } catch (const std::exception& e) {
        Log::Error("{} threw in a routine: {}", Describe(*entry.owner), e.what());
      } catch (...) {
        Log::Error("{} threw in a routine: unknown exception", Describe(*entry.owner));
      }
    }
    entry.stopped = true;
    entry.task = Routine();
    return;
  }
  // The routine has reached a new wait, timed from the current frame.
  Stamp(entry);
}

void Scene::Stamp(RoutineEntry& entry) {
  RoutineWait& wait = entry.task.Leaf().promise().wait;
  if (wait.stamped) return;
  wait.stamped = true;
  wait.frame = time_.frameCount;
  switch (wait.kind) {
    case RoutineWait::Kind::EndOfFrame:
      // Issued during frame 7's end phase, it resumes at the end of frame 8.
      if (inEndPhase_) wait.frame = time_.frameCount + 1;
      break;
    case RoutineWait::Kind::Seconds:
      // Counts from the beginning of the frame, not the moment of the call: 0.5 s begun in a frame
      // at 10.0 ends at 10.5.
      wait.until = time_.time + wait.seconds;
      break;
    case RoutineWait::Kind::SecondsUnscaled:
      wait.until = time_.unscaledTime + wait.seconds;
      break;
    default:
      break;
  }
}

void Scene::RunRoutines(bool endOfFrame) {
  ++routineWalks_;
  // Routines started during the walk have already run to their first wait, so they are not visited
  // until the next walk.
  const std::size_t count = routines_.size();
  for (std::size_t i = 0; i < count; ++i) {
    RoutineEntry& entry = *routines_[i];
    if (entry.stopped || !entry.task.Valid()) continue;
    const RoutineWait& wait = entry.task.Leaf().promise().wait;
    // Holds back waits stamped in this same frame, so even a wait of 0 seconds resumes in a
    // following one.
    const bool later = time_.frameCount > wait.frame;
    bool ready = false;
    switch (wait.kind) {
      case RoutineWait::Kind::NextFrame:
        ready = !endOfFrame && later;
        break;
      case RoutineWait::Kind::EndOfFrame:
        ready = endOfFrame && time_.frameCount >= wait.frame;
        break;
      case RoutineWait::Kind::Seconds:
        ready = !endOfFrame && later && time_.time + TIME_EPSILON >= wait.until;
        break;
      case RoutineWait::Kind::SecondsUnscaled:
        ready = !endOfFrame && later && time_.unscaledTime + TIME_EPSILON >= wait.until;
        break;
      case RoutineWait::Kind::Until:
        if (!endOfFrame && later) {
          try {
            // A condition that throws ends the routine here; the exception is not passed into its
            // body.
            ready = !wait.condition || wait.condition();
          } catch (const std::exception& e) {
            Log::Error("{} threw in a routine's wait condition: {}", Describe(*entry.owner), e.what());
            entry.stopped = true;
            entry.task = Routine();
          }
        }
        break;
      case RoutineWait::Kind::None:
        ready = !endOfFrame;
        break;
    }
    if (ready) Resume(entry);
  }
  --routineWalks_;
  if (routineWalks_ == 0) CompactRoutines();
}

void Scene::StopRoutine(Component& owner, RoutineHandle handle) {
  for (auto& entry : routines_) {
    // The owner has to match as well as the id, so a component cannot stop another's routine.
    if (entry->id != handle.id || entry->owner != &owner || entry->stopped) continue;
    entry->stopped = true;
    if (!entry->running) entry->task = Routine();
  }
}

void Scene::StopRoutines(Component& owner) {
  for (auto& entry : routines_) {
    if (entry->owner != &owner || entry->stopped) continue;
    // Reached also when a routine disables its own component; Resume then destroys it once it
    // suspends.
    entry->stopped = true;
    if (!entry->running) entry->task = Routine();
  }
}

bool Scene::IsRoutineRunning(RoutineHandle handle) const {
  return std::any_of(routines_.begin(), routines_.end(),
                     [&](const auto& e) { return e->id == handle.id && !e->stopped && e->task.Valid(); });
}

void Scene::CompactRoutines() {
  // Called only when no walk is left, so no index or entry reference is still in use by one.
  std::erase_if(routines_, [](const auto& e) { return !e->running && (e->stopped || !e->task.Valid()); });
}

}  // namespace Engine
