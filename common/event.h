// Event<Args...>: the multicast callback every layer uses to publish what happened.
//
// Contract:
// - Attach returns a Subscription; the handler is called until the Subscription is reset or
//   destroyed, so a listener that dies can never be called back.
// - The handler list is copy-on-write and swapped atomically: attaching or detaching from any
//   thread, or from inside a handler while the event is raised, is safe.
// - Raise calls the handlers attached when it started, in attachment order, skipping any that
//   were detached meanwhile. A handler attached during a raise is first called by the next one.
// - An Event may die before its Subscriptions and the reverse; neither end dangles.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Common {

// Scoped handle of one attachment; move-only. Detaches when reset or destroyed.
class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> detach) : detach_(std::move(detach)) {}
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  Subscription(Subscription&& other) noexcept : detach_(std::exchange(other.detach_, nullptr)) {}
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      Reset();
      detach_ = std::exchange(other.detach_, nullptr);
    }
    return *this;
  }
  ~Subscription() { Reset(); }

  void Reset() {
    if (auto detach = std::exchange(detach_, nullptr)) detach();
  }
  // Forgets the handle without detaching: the handler then lives as long as the event.
  void Release() { detach_ = nullptr; }
  bool Active() const { return static_cast<bool>(detach_); }

 private:
  std::function<void()> detach_;
};

// A bag of subscriptions owned by one listener, released together.
class Subscriptions {
 public:
  Subscriptions& operator+=(Subscription subscription) {
    items_.push_back(std::move(subscription));
    return *this;
  }
  void Clear() { items_.clear(); }
  bool Empty() const { return items_.empty(); }

 private:
  std::vector<Subscription> items_;
};

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Event() : state_(std::make_shared<State>()) {}
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
  ~Event() { DetachAll(); }

  [[nodiscard]] Subscription Attach(Handler handler) {
    auto slot = std::make_shared<Slot>(std::move(handler));
    state_->Update([&](List& list) { list.push_back(slot); });
    std::weak_ptr<State> weakState = state_;
    std::weak_ptr<Slot> weakSlot = slot;
    return Subscription([weakState, weakSlot] {
      auto target = weakSlot.lock();
      if (!target) return;
      target->alive.store(false);
      if (auto state = weakState.lock()) {
        state->Update([&](List& list) { std::erase(list, target); });
      }
    });
  }

  // Attaches for the lifetime of the event itself; for owners that outlive every raise.
  void AttachForever(Handler handler) { Attach(std::move(handler)).Release(); }

  void Raise(Args... args) const {
    auto snapshot = state_->list.load();
    if (!snapshot) return;
    for (const auto& slot : *snapshot) {
      if (slot->alive.load()) slot->handler(args...);
    }
  }
  void operator()(Args... args) const { Raise(std::forward<Args>(args)...); }

  bool HasListeners() const {
    auto snapshot = state_->list.load();
    return snapshot && !snapshot->empty();
  }
  std::size_t ListenerCount() const {
    auto snapshot = state_->list.load();
    return snapshot ? snapshot->size() : 0;
  }

  void DetachAll() {
    auto old = state_->list.exchange(nullptr);
    if (old) {
      for (const auto& slot : *old) slot->alive.store(false);
    }
  }

 private:
  struct Slot {
    explicit Slot(Handler h) : handler(std::move(h)) {}
    Handler handler;
    std::atomic<bool> alive{true};
  };
  using List = std::vector<std::shared_ptr<Slot>>;

  struct State {
    std::atomic<std::shared_ptr<const List>> list;

    template <class Edit>
    void Update(Edit&& edit) {
      auto current = list.load();
      for (;;) {
        auto next = current ? std::make_shared<List>(*current) : std::make_shared<List>();
        edit(*next);
        std::shared_ptr<const List> desired = std::move(next);
        if (list.compare_exchange_weak(current, desired)) return;
      }
    }
  };

  std::shared_ptr<State> state_;
};

}  // namespace Common
