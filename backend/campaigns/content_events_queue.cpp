/*
 * Collects events in one in-memory list and passes them in batches to a tracker, mirroring the
 * list to storage so that it outlives the process. The public methods only post to a strand, so
 * the shared State needs no lock. Restore runs first, then ForcedSend, which sends what waits and
 * arms the timer; each tick posts another ForcedSend. Between ticks, Track appends, saves and
 * sends a batch as soon as enough events wait.
 */
#include "backend/campaigns/content_events_queue.h"

#include "backend/core/utf8.h"

#include <asio/post.hpp>
#include <asio/steady_timer.hpp>

#include <algorithm>

#include "backend/core/async.h"
#include "engine/core/log.h"

namespace Tavrin::ContentEvents {
namespace {

// Re-arms itself after each tick until stopped; a stale wait (after Stop or a new Start) does
// nothing, which the generation number tells.
class SteadyContentEventsTimer final : public IContentEventsTimer {
 public:
  explicit SteadyContentEventsTimer(Core::Strand strand) : _inner(std::make_shared<Inner>(strand)) {}
  ~SteadyContentEventsTimer() override { Stop(); }

  void Start(std::chrono::milliseconds interval, std::function<void()> onTick) override {
    ++_inner->generation;
    Arm(_inner, _inner->generation, interval, std::make_shared<std::function<void()>>(std::move(onTick)));
  }
  void Stop() override {
    ++_inner->generation;
    _inner->timer.cancel();
  }

 private:
  // Held by shared_ptr because a pending wait captures it: a handler that runs after the timer
  // object is gone still has a live generation to compare.
  struct Inner {
    explicit Inner(Core::Strand strand) : timer(strand) {}
    asio::steady_timer timer;
    std::uint64_t generation = 0;
  };

  static void Arm(std::shared_ptr<Inner> inner, std::uint64_t generation, std::chrono::milliseconds interval,
                  std::shared_ptr<std::function<void()>> onTick) {
    inner->timer.expires_after(interval);
    inner->timer.async_wait([inner, generation, interval, onTick](const std::error_code& error) {
      // Cancelling cannot recall a handler already queued with success, so the error code alone is
      // not enough. From 0, Start makes the generation 1 and Stop makes it 2; a late handler still
      // holding 1 returns here.
      if (error || inner->generation != generation) return;
      (*onTick)();
      // Compared again because the tick may itself have called Stop or Start; re-arming then would
      // leave an unwanted second chain of waits.
      if (inner->generation == generation) Arm(inner, generation, interval, onTick);
    });
  }

  std::shared_ptr<Inner> _inner;
};

}  // namespace

struct ContentEventsQueue::State {
  std::shared_ptr<IContentEventsTracker> tracker;
  std::shared_ptr<IContentEventsStorage> storage;
  std::vector<ContentEvent> unsentEvents;
  std::chrono::milliseconds autoSendInterval{0};
  std::size_t maxEventsPerRequest = 1;
  Core::Strand strand = Core::Async::MakeStrand();
  std::shared_ptr<IContentEventsTimer> timer;
  std::function<void()> onTick;

  void Restore() {
    // Saved events go in front because they are older, and batches are taken from the front.
    if (auto saved = storage->LoadEvents()) {
      unsentEvents.insert(unsentEvents.begin(), std::make_move_iterator(saved->begin()),
                          std::make_move_iterator(saved->end()));
    }
  }

  void Track(std::vector<ContentEvent> events) {
    // Text that is not UTF-8 could never be saved; repaired here, it cannot stop later saves.
    for (auto& event : events) {
      event.Key = Core::RepairUtf8(event.Key);
      event.EntityId = Core::RepairUtf8(event.EntityId);
      if (event.StringParameters) {
        for (auto& text : *event.StringParameters) text = Core::RepairUtf8(text);
      }
    }
    unsentEvents.insert(unsentEvents.end(), std::make_move_iterator(events.begin()),
                        std::make_move_iterator(events.end()));
    storage->SaveEvents(unsentEvents);
    // Sends one batch at most. With a limit of 60 and 130 waiting, 60 go now and 70 stay for later
    // calls or ticks.
    if (unsentEvents.size() >= maxEventsPerRequest) SendFirst(maxEventsPerRequest);
  }

  void ForcedSend() {
    timer->Stop();
    if (!unsentEvents.empty()) SendFirst(std::min(maxEventsPerRequest, unsentEvents.size()));
    if (autoSendInterval.count() > 0) timer->Start(autoSendInterval, onTick);
  }

  // Precondition: count is not above the list's size. Track checks the size first and ForcedSend
  // takes the minimum.
  void SendFirst(std::size_t count) {
    std::vector<ContentEvent> batch(unsentEvents.begin(), unsentEvents.begin() + static_cast<std::ptrdiff_t>(count));
    unsentEvents.erase(unsentEvents.begin(), unsentEvents.begin() + static_cast<std::ptrdiff_t>(count));
    try {
      tracker->TrackEvents(batch);
    } catch (const std::exception& e) {
      Engine::Log::Error("[ContentEvents] Error: {}", e.what());
    }
    // Saved only after the hand-over, so a process that ends in between restores the batch and
    // sends it again instead of losing it.
    storage->SaveEvents(unsentEvents);
  }
};

ContentEventsQueue::ContentEventsQueue(std::shared_ptr<IContentEventsTracker> tracker,
                                       std::shared_ptr<IContentEventsStorage> storage,
                                       std::chrono::milliseconds autoSendInterval, int maxEventsPerRequest,
                                       std::shared_ptr<IContentEventsTimer> timer)
    : _state(std::make_shared<State>()) {
  _state->tracker = std::move(tracker);
  _state->storage = std::move(storage);
  _state->autoSendInterval = autoSendInterval;
  // A batch limit below one would send empty batches forever.
  _state->maxEventsPerRequest = static_cast<std::size_t>(std::max(1, maxEventsPerRequest));
  _state->timer = timer ? std::move(timer) : std::make_shared<SteadyContentEventsTimer>(_state->strand);
  // State owns onTick, so a strong pointer here would be a cycle that keeps State alive forever.
  std::weak_ptr<State> weak = _state;
  _state->onTick = [weak] {
    auto state = weak.lock();
    if (!state) return;
    // Stopping changes the default timer's generation, so it does not re-arm itself; ForcedSend
    // starts the next interval after its send.
    state->timer->Stop();
    asio::post(state->strand, [state] { state->ForcedSend(); });
  };
  asio::post(_state->strand, [state = _state] {
    state->Restore();
    state->ForcedSend();
  });
}

ContentEventsQueue::~ContentEventsQueue() {
  // The posted work shares ownership of State, so the destructor returns without waiting and work
  // queued earlier still runs.
  asio::post(_state->strand, [state = _state] { state->timer->Stop(); });
}

void ContentEventsQueue::TrackEvents(std::vector<ContentEvent> events) {
  asio::post(_state->strand,
             [state = _state, events = std::move(events)]() mutable { state->Track(std::move(events)); });
}

std::future<void> ContentEventsQueue::Drain() {
  auto done = std::make_shared<std::promise<void>>();
  auto future = done->get_future();
  asio::post(_state->strand, [done] { done->set_value(); });
  return future;
}

}  // namespace Tavrin::ContentEvents
