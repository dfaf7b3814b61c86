/*
 * Keeps delayed callbacks in mutex-guarded state that the queue owns through a shared pointer and
 * handles see through a weak one. After stores an entry and wakes the loop; a later Update moves
 * what is due from entries to firing and calls it on the thread running the frame. Cancelling
 * looks in both lists, so it works until the callback's own turn comes. Callbacks run with the
 * mutex released, which lets them schedule or cancel timers themselves.
 */
#include "engine/scene/timer_queue.h"

#include <algorithm>
#include <utility>

namespace Engine {

struct TimerHandle::Shared {
  struct Entry {
    std::uint64_t id;
    double due;
    std::function<void()> callback;
    std::string who;
    TimerKind kind = TimerKind::Foreground;
  };
  mutable std::mutex mutex;
  std::vector<Entry> entries;         // unordered; the queue is short and drained each frame
  std::vector<std::uint64_t> firing;  // the batch being run this frame, not yet called
  std::uint64_t nextId = 1;
  double now = 0;  // the scene's unscaled time as last seen

  // Update moves an id from entries to firing under one lock, so a waiting timer is found in one
  // of the two. False means it has already started or was removed before.
  bool Remove(std::uint64_t id) {
    std::lock_guard lock(mutex);
    auto it = std::find_if(entries.begin(), entries.end(), [id](const Entry& e) { return e.id == id; });
    if (it != entries.end()) {
      entries.erase(it);
      return true;
    }
    auto f = std::find(firing.begin(), firing.end(), id);
    if (f == firing.end()) return false;
    firing.erase(f);
    return true;
  }
  // Takes `id` out of the running batch; false when an earlier callback cancelled it.
  bool StartFiring(std::uint64_t id) {
    std::lock_guard lock(mutex);
    auto f = std::find(firing.begin(), firing.end(), id);
    if (f == firing.end()) return false;
    firing.erase(f);
    return true;
  }
  bool Contains(std::uint64_t id) const {
    std::lock_guard lock(mutex);
    return std::any_of(entries.begin(), entries.end(), [id](const Entry& e) { return e.id == id; }) ||
           std::find(firing.begin(), firing.end(), id) != firing.end();
  }
};

// The source's id becomes 0, so its destructor cancels nothing and the timer has a single owner.
TimerHandle::TimerHandle(TimerHandle&& other) noexcept
    : queue_(std::move(other.queue_)), id_(std::exchange(other.id_, 0)) {}

TimerHandle& TimerHandle::operator=(TimerHandle&& other) noexcept {
  if (this != &other) {
    Cancel();
    queue_ = std::move(other.queue_);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

bool TimerHandle::Pending() const {
  auto queue = queue_.lock();
  return queue && id_ != 0 && queue->Contains(id_);
}

void TimerHandle::Cancel() {
  // Removal needs queue_ and id_, so it comes before Detach clears them.
  if (auto queue = queue_.lock(); queue && id_ != 0) queue->Remove(id_);
  Detach();
}

void TimerHandle::Detach() {
  queue_.reset();
  id_ = 0;
}

TimerQueue::TimerQueue(Scene& scene) : scene_(scene), shared_(std::make_shared<TimerHandle::Shared>()) {
  shared_->now = scene.Time().unscaledTime;
}

TimerQueue::~TimerQueue() = default;

TimerHandle TimerQueue::After(double seconds, std::function<void()> callback, std::string who, TimerKind kind) {
  std::uint64_t id = 0;
  {
    std::lock_guard lock(shared_->mutex);
    id = shared_->nextId++;
    // Counts from the time the last Update stored, read under the mutex because other threads may
    // call this: at 10 a delay of 0.5 is due at 10.5, and -3 counts as 0.
    const double due = shared_->now + std::max(0.0, seconds);
    shared_->entries.push_back({id, due, std::move(callback), std::move(who), kind});
  }
  // An idle loop computed its wait before this timer existed.
  scene_.Wake();
  return TimerHandle(shared_, id);
}

std::size_t TimerQueue::Pending() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->entries.size() + shared_->firing.size();
}

std::optional<double> TimerQueue::NextDueIn(bool includeBackground) const {
  std::lock_guard lock(shared_->mutex);
  std::optional<double> earliest;
  for (const auto& e : shared_->entries) {
    if (!includeBackground && e.kind == TimerKind::Background) continue;
    earliest = earliest ? std::min(*earliest, e.due) : e.due;
  }
  if (!earliest) return std::nullopt;
  // With now at 10 and timers due at 12 and 15 this gives 2; one due at 9 gives 0.
  return std::max(0.0, *earliest - shared_->now);
}

void TimerQueue::Update(Scene& scene) {
  std::vector<TimerHandle::Shared::Entry> due;
  {
    std::lock_guard lock(shared_->mutex);
    shared_->now = scene.Time().unscaledTime;
    const double limit = shared_->now + TIME_EPSILON;
    auto split = std::stable_partition(shared_->entries.begin(), shared_->entries.end(),
                                       [limit](const auto& e) { return e.due > limit; });
    due.assign(std::make_move_iterator(split), std::make_move_iterator(shared_->entries.end()));
    shared_->entries.erase(split, shared_->entries.end());
    std::stable_sort(due.begin(), due.end(),
                     [](const auto& a, const auto& b) { return a.due != b.due ? a.due < b.due : a.id < b.id; });
    shared_->firing.clear();
    for (const auto& entry : due) shared_->firing.push_back(entry.id);
  }
  // Works on the local batch, so a callback that calls After adds to entries without disturbing
  // this loop, and the new timer waits for the next Update.
  for (auto& entry : due) {
    if (!shared_->StartFiring(entry.id)) continue;  // cancelled by an earlier callback
    scene_.Guard(entry.who, "timer", entry.callback);
  }
}

}  // namespace Engine
