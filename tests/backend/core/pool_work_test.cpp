// The bridge: a routine awaits work on the pool and resumes on the main thread, only through
// the main-thread queue's hand-off.
#include "backend/core/pool_work.h"

#include <gtest/gtest.h>

#include <future>
#include <stdexcept>
#include <string>
#include <thread>

#include "tests/engine/scene/scene_test_support.h"

namespace Tavrin::Core {
namespace {

Task<int> Answer(int value) { co_return value; }
// The unreachable co_return is what makes this function a coroutine. Without it the throw would
// leave the plain call itself, before any task existed, and AwaitValue could not catch it at its
// co_await.
Task<int> Failing() {
  throw std::runtime_error("no network");
  co_return 0;
}
Task<void> Nothing() { co_return; }

class Waiter : public Engine::Component {
 public:
  std::vector<std::string> log;
  // A default id belongs to no running thread, so comparing it with the test's thread fails unless
  // a routine ran to its end.
  std::thread::id resumedOn;

  // Task and poster are taken by value because the routine's frame must own them across
  // suspension. The frame also holds the PoolWork, so that object goes away with the routine.
  Engine::Routine AwaitValue(Task<int> task, Engine::MainThreadQueue::Poster poster) {
    PoolWork<int> work{std::move(task), std::move(poster)};
    try {
      int value = co_await work;
      log.push_back("value " + std::to_string(value));
    } catch (const std::exception& e) {
      log.push_back(std::string("error ") + e.what());
    }
    resumedOn = std::this_thread::get_id();
  }
  Engine::Routine AwaitVoid(Task<void> task, Engine::MainThreadQueue::Poster poster) {
    PoolWork<void> work{std::move(task), std::move(poster)};
    co_await work;
    log.push_back("done");
    resumedOn = std::this_thread::get_id();
  }
};

class PoolWorkTest : public ::testing::Test {
 protected:
  PoolWorkTest() {
    // A promise can be set only once and its future taken only once, so a test may cause a single
    // wake and call AwaitHandOff a single time.
    queue.SetWake([this] { posted.set_value(); });
  }
  // Blocks until the pool has handed the end over (an event, not a clock).
  void AwaitHandOff() { posted.get_future().wait(); }

  Engine::Scene scene;
  SceneTest::Frames frames{scene};
  Waiter& waiter = scene.CreateNode("Waiter").AddComponent<Waiter>();
  Engine::MainThreadQueue queue;
  std::promise<void> posted;
};

struct PoolWorkCase {
  const char* name;
  // The lambdas in the table capture nothing, which lets them convert to this plain function
  // pointer.
  Engine::Routine (*start)(Waiter&, Engine::MainThreadQueue::Poster);
  std::string expected;
};

class PoolWorkResumeTest : public PoolWorkTest, public ::testing::WithParamInterface<PoolWorkCase> {};

TEST_P(PoolWorkResumeTest, ResumesOnTheMainThreadAfterTheHandOffOnly) {
  waiter.StartRoutine(GetParam().start(waiter, queue.MakePoster()));
  // Waiting first makes sure the hand-off is already queued while the next frames run. Otherwise
  // the empty log could just mean that the pool was slow.
  AwaitHandOff();
  frames.Run(3);
  EXPECT_TRUE(waiter.log.empty()) << "resumed before the main thread took the hand-off";
  // Exactly one item is taken: a finished task posts a single hand-off, whether it ended with a
  // value, an error or nothing.
  EXPECT_EQ(queue.Drain(), 1u);
  frames.Run(1);
  EXPECT_EQ(waiter.log, (std::vector<std::string>{GetParam().expected}));
  EXPECT_EQ(waiter.resumedOn, std::this_thread::get_id());
  EXPECT_EQ(scene.RoutineCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PoolWorkResumeTest,
    ::testing::Values(PoolWorkCase{"Value", [](Waiter& w, auto p) { return w.AwaitValue(Answer(7), p); }, "value 7"},
                      PoolWorkCase{"Error", [](Waiter& w, auto p) { return w.AwaitValue(Failing(), p); },
                                   "error no network"},
                      PoolWorkCase{"Void", [](Waiter& w, auto p) { return w.AwaitVoid(Nothing(), p); }, "done"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PoolWorkTest, ARoutineStoppedWhileWaitingLeavesTheHandOffHarmless) {
  waiter.StartRoutine(waiter.AwaitValue(Answer(3), queue.MakePoster()));
  // The pool may finish before or after this stop. In both cases one hand-off arrives and is
  // drained, and the frame that follows must add nothing to the log.
  waiter.StopAllRoutines();
  AwaitHandOff();
  EXPECT_EQ(queue.Drain(), 1u);
  frames.Run(1);
  EXPECT_TRUE(waiter.log.empty());
}

}  // namespace
}  // namespace Tavrin::Core
