/*
 * Drives the main-thread dispatcher by hand: work is enqueued, from the test thread or another
 * one, and each OnUpdate call plays the part of one frame. The tests check that nothing runs
 * before a frame, that items keep their order, and that an error is either logged or delivered to
 * the caller, depending on how the work was enqueued. The dispatcher is also reachable through a
 * static Instance, so one left alive by a test would be seen by the next.
 */
#include "backend/core/torvel_main_thread_dispatcher.h"

#include <gtest/gtest.h>

#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

#include "tests/support/log_capture.h"

namespace Tavrin::Core {
namespace {

TEST(TorvelMainThreadDispatcherTest, ItemsFromAWorkerRunInOrderInTheSameFrame) {
  TorvelMainThreadDispatcher dispatcher;
  std::vector<int> ran;
  std::thread worker([&] {
    dispatcher.Enqueue([&] { ran.push_back(1); });
    dispatcher.Enqueue([&] { ran.push_back(2); });
  });
  // Joining guarantees that both items are queued before the checks, so the empty list means that
  // they wait, not that the worker is late.
  worker.join();
  EXPECT_TRUE(ran.empty()) << "work waits for the next frame";
  dispatcher.OnUpdate();
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
  dispatcher.OnUpdate();
  EXPECT_EQ(ran.size(), 2u) << "each item runs once";
}

// A drain runs a snapshot: an item that re-queues itself cannot stall the frame.
TEST(TorvelMainThreadDispatcherTest, WorkEnqueuedByAnItemRunsInTheNextFrame) {
  TorvelMainThreadDispatcher dispatcher;
  std::vector<std::string> ran;
  std::function<void()> again = [&] {
    ran.push_back("again");
    dispatcher.Enqueue(again);
  };
  dispatcher.Enqueue([&] {
    ran.push_back("outer");
    dispatcher.Enqueue([&] { ran.push_back("inner"); });
  });
  dispatcher.Enqueue(again);
  // The first frame takes outer and again, which queue inner and a new again. The second frame
  // runs those two, and again queues itself once more, which leaves one item pending.
  dispatcher.OnUpdate();
  EXPECT_EQ(ran, (std::vector<std::string>{"outer", "again"}));
  dispatcher.OnUpdate();
  EXPECT_EQ(ran, (std::vector<std::string>{"outer", "again", "inner", "again"}));
  EXPECT_EQ(dispatcher.PendingCount(), 1u);
}

TEST(TorvelMainThreadDispatcherTest, AFailingItemIsLoggedAndTheRestStillRun) {
  TestSupport::LogCapture log;
  TorvelMainThreadDispatcher dispatcher;
  bool secondRan = false;
  // With plain Enqueue nobody holds a result, so the log is the only place where the error shows
  // up.
  dispatcher.Enqueue([] { throw std::runtime_error("boom"); });
  dispatcher.Enqueue([&] { secondRan = true; });
  dispatcher.OnUpdate();
  EXPECT_TRUE(secondRan);
  EXPECT_TRUE(log.Contains("[QUORCore]"));
  EXPECT_TRUE(log.Contains("boom"));
}

TEST(TorvelMainThreadDispatcherTest, EnqueueAsyncCompletesAfterTheActionRanOrFailsWithItsError) {
  TorvelMainThreadDispatcher dispatcher;
  bool ran = false;
  // The use_future token turns completion into a std::future, so an exception from the action is
  // rethrown by get.
  auto succeeded = dispatcher.EnqueueAsync([&] { ran = true; }, asio::use_future);
  auto failed = dispatcher.EnqueueAsync([] { throw std::logic_error("action failed"); }, asio::use_future);
  EXPECT_FALSE(ran) << "nothing runs before the frame";
  EXPECT_EQ(dispatcher.PendingCount(), 2u);
  // A wait of zero seconds only polls, and timeout means that the operation has not completed.
  EXPECT_EQ(succeeded.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
  dispatcher.OnUpdate();
  succeeded.get();
  EXPECT_TRUE(ran);
  try {
    failed.get();
    FAIL() << "the operation should fail";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "action failed");
  }
}

// The SDK's own task form: a coroutine on the worker pool awaits work on the "main thread".
Task<int> AwaitMainThreadWork(TorvelMainThreadDispatcher& dispatcher, std::thread::id* ranOn) {
  // The id lives in the coroutine's frame, which stays alive while the task is suspended, so the
  // action may write to it by reference from the other thread.
  std::thread::id id;
  // g++ 12: the capturing lambda is built before the co_await statement, never inside it.
  TorvelMainThreadDispatcher::Action action = [&id] { id = std::this_thread::get_id(); };
  co_await dispatcher.EnqueueAsync(std::move(action));
  *ranOn = id;
  co_return 7;
}

TEST(TorvelMainThreadDispatcherTest, EnqueueAsyncFromATaskRunsTheActionOnTheThreadDrivingFrames) {
  TorvelMainThreadDispatcher dispatcher;
  std::thread::id ranOn;
  // The action runs only when this thread calls OnUpdate. Calling get right away would wait
  // forever, so the loop below alternates short waits with frames until the task is done.
  auto result = Async::SpawnFuture(AwaitMainThreadWork(dispatcher, &ranOn));
  while (result.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) dispatcher.OnUpdate();
  EXPECT_EQ(result.get(), 7);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(TorvelMainThreadDispatcherTest, InstanceIsTheFirstDispatcherAndFailsWithoutOne) {
  // The check needs a process in which no earlier dispatcher is still alive.
  ASSERT_FALSE(TorvelMainThreadDispatcher::Exists());
  EXPECT_THROW(TorvelMainThreadDispatcher::Instance(), std::runtime_error);
  {
    TorvelMainThreadDispatcher first;
    TorvelMainThreadDispatcher second;
    // A second dispatcher does not take over while the first one lives.
    EXPECT_EQ(&TorvelMainThreadDispatcher::Instance(), &first);
  }
  EXPECT_FALSE(TorvelMainThreadDispatcher::Exists());
}

}  // namespace
}  // namespace Tavrin::Core
