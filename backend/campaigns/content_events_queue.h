// ContentEventsQueue: gathers content events and sends them in batches — at once whenever
// `maxEventsPerRequest` are waiting, and otherwise at the latest one interval after the previous
// send. The unsent list is saved after every change, and a new queue starts from the saved list
// so that nothing recorded is lost by a restart.
//
// Contract:
// - All work runs on one serial queue (a strand), one item at a time; TrackEvents may be called
//   from any thread and returns at once.
// - Start: restore the saved list, then a forced send.
// - TrackEvents: append, save, and send one full batch when at least `maxEventsPerRequest` wait.
// - Forced send (start, and every tick): stop the timer, send the first min(max, count) events,
//   save, restart the timer (unless the interval is zero).
// - A batch is removed from the list once handed to the sender, whatever the sender does.
// - Drain() completes once the work queued before it has run (tests, shutdown).
#pragma once

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <vector>

#include "backend/campaigns/content_event.h"
#include "backend/campaigns/content_events_http_tracker.h"
#include "backend/campaigns/content_events_storage.h"

namespace Tavrin::ContentEvents {

// The queue's repeating timer; Start and Stop are called on the queue's strand.
class IContentEventsTimer {
 public:
  virtual ~IContentEventsTimer() = default;
  virtual void Start(std::chrono::milliseconds interval, std::function<void()> onTick) = 0;
  virtual void Stop() = 0;
};

class ContentEventsQueue {
 public:
  // `timer` null: a steady timer on the queue's strand.
  ContentEventsQueue(std::shared_ptr<IContentEventsTracker> tracker, std::shared_ptr<IContentEventsStorage> storage,
                     std::chrono::milliseconds autoSendInterval, int maxEventsPerRequest,
                     std::shared_ptr<IContentEventsTimer> timer = nullptr);
  ~ContentEventsQueue();
  ContentEventsQueue(const ContentEventsQueue&) = delete;
  ContentEventsQueue& operator=(const ContentEventsQueue&) = delete;

  void TrackEvents(std::vector<ContentEvent> events);
  std::future<void> Drain();

 private:
  struct State;
  std::shared_ptr<State> _state;
};

}  // namespace Tavrin::ContentEvents
