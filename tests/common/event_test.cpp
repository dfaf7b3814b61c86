/*
 * Checks Common::Event, whose Attach returns a Subscription that owns the attachment and whose
 * Raise calls the handlers in order before it returns. The tests follow an attachment through
 * scope exit, Reset, a move and the death of the event itself. They then change the handler list
 * from inside a handler and from other threads while a raise may be running.
 */
#include "common/event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {
using Common::Event;
using Common::Subscription;

TEST(Event, CallsHandlersInAttachmentOrderWithArguments) {
  Event<int, const std::string&> event;
  std::vector<std::string> calls;
  auto a = event.Attach([&](int n, const std::string& s) { calls.push_back("a" + std::to_string(n) + s); });
  auto b = event.Attach([&](int n, const std::string& s) { calls.push_back("b" + std::to_string(n) + s); });
  event.Raise(1, "x");
  EXPECT_EQ(calls, (std::vector<std::string>{"a1x", "b1x"}));
}

TEST(Event, SubscriptionDetachesWhenDestroyedOrReset) {
  Event<> event;
  int calls = 0;
  {
    auto scoped = event.Attach([&] { ++calls; });
    event.Raise();
  }
  event.Raise();
  auto reset = event.Attach([&] { ++calls; });
  reset.Reset();
  event.Raise();
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(event.HasListeners());
}

TEST(Event, MovedSubscriptionKeepsTheAttachment) {
  Event<> event;
  int calls = 0;
  Subscription outer;
  {
    auto inner = event.Attach([&] { ++calls; });
    outer = std::move(inner);
  }
  event.Raise();
  EXPECT_EQ(calls, 1);
}

TEST(Event, HandlerDetachedDuringRaiseIsNotCalledAfterwards) {
  Event<> event;
  std::vector<int> calls;
  // Declared ahead of the first handler, which captures it by reference and resets it before its
  // own handler's turn comes.
  Subscription second;
  auto first = event.Attach([&] {
    calls.push_back(1);
    second.Reset();  // the listener behind `second` has gone
  });
  second = event.Attach([&] { calls.push_back(2); });
  event.Raise();
  EXPECT_EQ(calls, (std::vector<int>{1}));
}

TEST(Event, HandlerAttachedDuringRaiseRunsFromTheNextRaise) {
  Event<> event;
  int late = 0;
  Subscription lateSub;
  auto first = event.Attach([&] {
    // Without the Active check the second raise would swap in another new handler, which again
    // would not run until the raise after it.
    if (!lateSub.Active()) lateSub = event.Attach([&] { ++late; });
  });
  event.Raise();
  EXPECT_EQ(late, 0);
  event.Raise();
  EXPECT_EQ(late, 1);
}

TEST(Event, EventDyingBeforeItsSubscriptionsIsSafe) {
  Subscription sub;
  {
    Event<> event;
    sub = event.Attach([] {});
  }
  sub.Reset();  // must not touch the dead event
  SUCCEED();
}

TEST(Event, ConcurrentAttachDetachAndRaiseLoseNoAttachment) {
  Event<> event;
  std::atomic<int> calls{0};
  auto keeper = event.Attach([&] { calls.fetch_add(1); });
  std::atomic<bool> stop{false};
  std::thread raiser([&] {
    while (!stop.load()) event.Raise();
  });
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t) {
    workers.emplace_back([&] {
      for (int i = 0; i < 2000; ++i) {
        auto sub = event.Attach([] {});
      }
    });
  }
  for (auto& w : workers) w.join();
  stop.store(true);
  raiser.join();
  // The 4 × 2000 short-lived attachments are gone once the workers are joined, which leaves the
  // keeper's.
  EXPECT_EQ(event.ListenerCount(), 1u);
  // Read after the raiser has been joined, so the count can grow only by the one raise below.
  int before = calls.load();
  event.Raise();
  EXPECT_EQ(calls.load(), before + 1);
}

}  // namespace
