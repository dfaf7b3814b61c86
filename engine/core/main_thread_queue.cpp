/*
 * The queue owns a shared State and its posters refer to it weakly, so both post through the same
 * code. Drain takes the waiting items out under the lock and runs them without it, which lets an
 * item post again.
 */
#include "engine/core/main_thread_queue.h"

#include <utility>

#include "engine/core/log.h"

namespace Engine {

// Two mutexes keep a slow wake callback from blocking Drain or Pending. The callback runs with
// wakeLock held, so it must not call Post or SetWake on this queue.
struct MainThreadQueue::Poster::State {
  mutable std::mutex lock;
  std::deque<Work> items;
  std::mutex wakeLock;
  std::function<void()> wake;

  void Post(Work work) {
    if (!work) return;
    {
      std::lock_guard guard(lock);
      items.push_back(std::move(work));
    }
    std::lock_guard guard(wakeLock);
    if (wake) wake();
  }
};

bool MainThreadQueue::Poster::Post(Work work) const {
  // The locked pointer keeps State alive through the post, even if the queue is destroyed
  // meanwhile.
  auto state = state_.lock();
  if (!state) return false;
  state->Post(std::move(work));
  return true;
}

MainThreadQueue::MainThreadQueue() : state_(std::make_shared<Poster::State>()) {}

MainThreadQueue::~MainThreadQueue() = default;

void MainThreadQueue::Post(Work work) { state_->Post(std::move(work)); }

MainThreadQueue::Poster MainThreadQueue::MakePoster() const { return Poster(state_); }

std::size_t MainThreadQueue::Drain(const std::function<void(std::exception_ptr)>& onError) {
  std::deque<Work> snapshot;
  {
    std::lock_guard guard(state_->lock);
    snapshot.swap(state_->items);
  }
  for (auto& item : snapshot) {
    try {
      item();
    } catch (...) {
      if (onError) {
        onError(std::current_exception());
      } else {
        try {
          // Rethrown only to learn its type, so that the message can be logged.
          throw;
        } catch (const std::exception& e) {
          Log::Error("A main-thread work item failed: {}", e.what());
        } catch (...) {
          Log::Error("A main-thread work item failed with an unknown error");
        }
      }
    }
  }
  return snapshot.size();
}

std::size_t MainThreadQueue::Pending() const {
  std::lock_guard guard(state_->lock);
  return state_->items.size();
}

void MainThreadQueue::SetWake(std::function<void()> wake) {
  // Waits for a callback in progress, so the old one is no longer running once this returns.
  std::lock_guard guard(state_->wakeLock);
  state_->wake = std::move(wake);
}

}  // namespace Engine
