// MainThreadQueue: work handed to the main thread from any thread, run by the frame loop once
// per frame.
//
// Promises:
// - Post may be called from any thread; work runs on the main thread in the order posted.
// - Drain runs a snapshot: what was queued when it began. Work posted meanwhile (by a work item
//   or another thread) waits for the next drain, so an item that re-queues itself cannot stall
//   a frame.
// - An exception escaping an item is given to the drain's error handler (logged by default)
//   and the rest still run.
// - Posting wakes whoever waits for work (SetWake; the frame loop's sleep), outside the lock.
// - A Poster outlives its queue safely: posting after the queue is gone drops the work and
//   returns false.
#pragma once

#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>

namespace Engine {

class MainThreadQueue {
 public:
  using Work = std::function<void()>;

  // A weak, copyable way to post; safe to keep beyond the queue's life.
  class Poster {
   public:
    Poster() = default;
    bool Post(Work work) const;
    bool Alive() const { return !state_.expired(); }

   private:
    friend class MainThreadQueue;
    struct State;
    explicit Poster(std::weak_ptr<State> state) : state_(std::move(state)) {}
    std::weak_ptr<State> state_;
  };

  MainThreadQueue();
  ~MainThreadQueue();
  MainThreadQueue(const MainThreadQueue&) = delete;
  MainThreadQueue& operator=(const MainThreadQueue&) = delete;

  void Post(Work work);
  Poster MakePoster() const;

  // Runs the snapshot; returns how many items ran. Main thread only.
  std::size_t Drain(const std::function<void(std::exception_ptr)>& onError = {});
  std::size_t Pending() const;

  // Called after each Post, on the posting thread; empty to stop.
  void SetWake(std::function<void()> wake);

 private:
  std::shared_ptr<Poster::State> state_;
};

}  // namespace Engine
