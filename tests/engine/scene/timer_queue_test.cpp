/*
 * Checks the queue of delayed callbacks that belongs to a scene: they run inside the scene's
 * frames, once unscaled time has reached their delay. Tests schedule callbacks that leave a trace,
 * run frames of 1/60 s and check what ran and when. A handle owns its pending callback and cancels
 * it when told to or when destroyed, unless detached, so tests keep handles in locals for as long
 * as the callback should stay alive.
 */
#include "engine/scene/timer_queue.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "tests/engine/scene/scene_test_support.h"
#include "tests/support/log_capture.h"

using namespace SceneTest;
using Engine::TimerHandle;
using Engine::TimerQueue;
using TestSupport::LogCapture;

namespace {

struct TimerQueueTest : ::testing::Test {
  Engine::Scene scene;
  Frames frames{scene};
  TimerQueue& timers = TimerQueue::Of(scene);
  Journal log;
  std::uint64_t Frame() const { return scene.Time().frameCount; }
  std::function<void()> Mark(std::string what) {
    return [this, what] { log.push_back(what + "@" + std::to_string(Frame())); };
  }
};

TEST_F(TimerQueueTest, RunsOnUnscaledFrameTimeInDueOrderTiesInScheduleOrder) {
  frames.Time().timeScale = 0;  // paused gameplay does not hold back an outside answer
  auto late = timers.After(0.5, Mark("late"));
  auto a = timers.After(0.25, Mark("a"));
  auto b = timers.After(0.25, Mark("b"));
  late.Detach();
  EXPECT_EQ(timers.Pending(), 3u);
  EXPECT_NEAR(*timers.NextDueIn(), 0.25, 1e-9);
  frames.Run(14);
  EXPECT_TRUE(log.empty());
  frames.Run(1);  // 15 frames of 1/60 s reach 0.25 s
  EXPECT_EQ(log, (Journal{"a@15", "b@15"}));
  frames.Run(15);
  EXPECT_EQ(log, (Journal{"a@15", "b@15", "late@30"}));
  EXPECT_EQ(timers.Pending(), 0u);
  EXPECT_FALSE(timers.NextDueIn().has_value());
}

TEST_F(TimerQueueTest, HandlesCancelOnResetAndDestructionButNotWhenDetached) {
  {
    auto dropped = timers.After(0.1, Mark("dropped"));
    EXPECT_TRUE(dropped.Pending());
  }
  auto cancelled = timers.After(0.1, Mark("cancelled"));
  cancelled.Cancel();
  EXPECT_FALSE(cancelled.Pending());
  auto moved = timers.After(0.1, Mark("moved"));
  // Ownership passes to owner, so the emptied handle cancels nothing; 0.1 s is 6 frames.
  TimerHandle owner = std::move(moved);
  timers.After(0.1, Mark("detached")).Detach();
  frames.Run(10);
  EXPECT_EQ(log, (Journal{"moved@6", "detached@6"}));
  EXPECT_FALSE(owner.Pending());
}

TEST_F(TimerQueueTest, CallbackCancellingALaterOneOfTheSameBatchWins) {
  TimerHandle second;
  // second is captured by reference because it is assigned only afterwards. Both are due on frame
  // 1, so the cancel must reach a callback due on that same frame.
  auto first = timers.After(0, [&] {
    log.push_back("first");
    second.Cancel();
  });
  second = timers.After(0, Mark("second"));
  frames.Run(1);
  EXPECT_EQ(log, (Journal{"first"}));
}

TEST_F(TimerQueueTest, ZeroDelayScheduledFromACallbackRunsNextFrame) {
  TimerHandle again;
  int runs = 0;
  std::function<void()> rearm = [&] {
    ++runs;
    // Scheduling with no delay from inside a run waits for the next frame; running it in the same
    // one would never end.
    again = timers.After(0, rearm);
  };
  auto start = timers.After(0, rearm);
  frames.Run(3);
  EXPECT_EQ(runs, 3);
}

TEST_F(TimerQueueTest, ThrowingCallbackIsLoggedAndTheRestRun) {
  LogCapture capture;
  auto bad = timers.After(
      0, [] { throw std::runtime_error("boom"); }, "stand-in reply");
  auto good = timers.After(0, Mark("good"));
  frames.Run(1);
  EXPECT_EQ(log, (Journal{"good@1"}));
  EXPECT_TRUE(capture.Contains("stand-in reply"));
}

TEST_F(TimerQueueTest, ScheduledFromAnotherThreadRunsOnTheFrame) {
  TimerHandle handle;
  std::thread worker([&] { handle = timers.After(0, Mark("worker")); });
  // Joining first makes sure the callback is queued and the handle written before the frame runs.
  worker.join();
  frames.Run(1);
  EXPECT_EQ(log, (Journal{"worker@1"}));
}

TEST(TimerQueueLifetime, HandleOutlivingItsSceneIsHarmless) {
  TimerHandle handle;
  {
    Engine::Scene scene;
    handle = TimerQueue::Of(scene).After(1, [] {});
    EXPECT_TRUE(handle.Pending());
  }
  // The handle must notice that the queue is gone, for this check, for Cancel and for its own
  // destructor.
  EXPECT_FALSE(handle.Pending());
  handle.Cancel();
}

}  // namespace
