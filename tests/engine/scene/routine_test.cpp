/*
 * Checks when routines, coroutines started on a component, resume, end and release what they hold.
 * Runner supplies the routines and writes marks such as "frame@1" into its log, so an expected log
 * fixes both order and frame number. Starting one runs it to its first wait on the spot; after
 * that a fixed-step driver advances the scene, 1/60 s a frame. Two counters watch lifetimes: a
 * guard counts destroyed locals, and a condition counts its live copies in routines that are ended
 * while still waiting.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

#include "tests/engine/scene/scene_test_support.h"
#include "tests/support/log_capture.h"

using namespace SceneTest;
using Engine::Routine;

namespace {

// A wait condition that counts its live copies: a copy destroyed twice drives the count below
// zero (and its heap copy is freed twice, which the sanitizers report).
struct CountedCondition {
  int* live;
  bool result;
  CountedCondition(int* l, bool r) : live(l), result(r) { ++*live; }
  // A declared copy constructor leaves no implicit move constructor, so moves come here too and
  // stay balanced with the destructor.
  CountedCondition(const CountedCondition& other) : live(other.live), result(other.result) { ++*live; }
  ~CountedCondition() { --*live; }
  bool operator()() const { return result; }
};

// Routines are member functions taking their state as parameters (no capturing lambdas).
class Runner : public Engine::Component {
 public:
  Journal log;
  bool flag = false;

  std::uint64_t Frame() const { return GetScene().Time().frameCount; }
  void Mark(const std::string& what) { log.push_back(what + "@" + std::to_string(Frame())); }

  // The first mark falls on the frame of the start and "done" comes one frame after the last:
  // Frames(2) started on frame 0 gives frame@0, frame@1, done@2.
  Routine Frames(int count) {
    for (int i = 0; i < count; ++i) {
      Mark("frame");
      co_await Engine::WaitFrame{};
    }
    Mark("done");
  }
  Routine EndOfFrame() {
    co_await Engine::WaitEndOfFrame{};
    Mark("end");
    co_await Engine::WaitEndOfFrame{};
    Mark("end");
  }
  Routine Seconds(double seconds) {
    co_await Engine::WaitSeconds{seconds};
    Mark("seconds");
  }
  Routine Unscaled(double seconds) {
    co_await Engine::WaitSecondsUnscaled{seconds};
    Mark("unscaled");
  }
  Routine Until() {
    // Kept in the coroutine's own state across both waits; flag is read anew at each check, so a
    // test can flip it between frames.
    auto raised = [this] { return flag; };
    co_await Engine::WaitUntil{raised};
    Mark("until");
    co_await Engine::WaitWhile{raised};
    Mark("while");
  }
  Routine Inner(std::string name) {
    Mark(name + ".begin");
    co_await Engine::WaitFrame{};
    Mark(name + ".end");
  }
  Routine Outer() {
    Mark("outer.begin");
    co_await Inner("a");
    co_await Inner("b");
    Mark("outer.end");
  }
  struct Guard {
    int* counter;
    ~Guard() { ++*counter; }
  };
  // Counts into the fixture: a destroyed runner can no longer be read.
  Routine Guarded(int* destroyedLocals) {
    // Must exist before the wait: stopping the routine there still has to run its destructor, even
    // though the last line is not reached.
    Guard guard{destroyedLocals};
    co_await Inner("guarded");
    Mark("guarded.after");
  }
  Routine Failing() {
    co_await Engine::WaitFrame{};
    throw std::runtime_error("flask view lost");
  }
  Routine CatchesNested() {
    try {
      co_await Failing();
    } catch (const std::runtime_error& e) {
      Mark(std::string("caught ") + e.what());
    }
  }
  // The waits as the game writes them, with a condition that counts its live copies.
  Routine UntilNamedFunction(int* live) {
    // The condition stays false, so the routine can only be ended from outside, with copies still
    // held in its state.
    std::function<bool()> pending = CountedCondition{live, false};
    co_await Engine::WaitUntil{pending};
    Mark("until");
  }
  Routine WhileNamedFunction(int* live) {
    std::function<bool()> pending = CountedCondition{live, true};
    co_await Engine::WaitWhile{pending};
    Mark("while");
  }
  Routine UntilNamedCallable(int* live) {
    CountedCondition pending{live, false};
    co_await Engine::WaitUntil{pending};
    Mark("until");
  }
  Routine NestedUntil(int* live) {
    // Puts the condition in the inner routine's state, so ending the outer one has to release the
    // inner one as well.
    co_await UntilNamedFunction(live);
    Mark("outer");
  }
  Routine StopsItself() {
    Mark("before");
    co_await Engine::WaitFrame{};
    // Called while this routine is itself running, so it carries on to the wait below and is not
    // resumed from there.
    StopAllRoutines();
    co_await Engine::WaitFrame{};
    Mark("never");
  }
};

class RoutineTest : public ::testing::Test {
 protected:
  // Declared before the scene so that it is destroyed after it: routines torn down with the scene
  // may still write here.
  int guardDestroyed = 0;
  Engine::Scene scene;
  SceneTest::Frames frames{scene};
  Runner& runner = scene.CreateNode("Runner").AddComponent<Runner>();
};

TEST_F(RoutineTest, StartRunsToFirstWaitAndWaitFrameResumesNextFrame) {
  runner.StartRoutine(runner.Frames(2));
  EXPECT_EQ(runner.log, (Journal{"frame@0"}));
  frames.Run(3);
  EXPECT_EQ(runner.log, (Journal{"frame@0", "frame@1", "done@2"}));
  EXPECT_EQ(scene.RoutineCount(), 0u);
}

TEST_F(RoutineTest, WaitEndOfFrameResumesAfterTheFrameEachTime) {
  // One frame beforehand makes the start fall between frames 1 and 2, so the first end of frame
  // reached is that of frame 2.
  frames.Run(1);
  runner.StartRoutine(runner.EndOfFrame());
  frames.Run(2);
  EXPECT_EQ(runner.log, (Journal{"end@2", "end@3"}));
}

struct SecondsCase {
  double seconds;
  float timeScale;
  bool unscaled;
  std::uint64_t expectedFrame;
};

class RoutineSecondsTest : public RoutineTest, public ::testing::WithParamInterface<SecondsCase> {};

TEST_P(RoutineSecondsTest, ResumesOnTheFrameThatReachesTheDuration) {
  const auto& c = GetParam();
  // The driver keeps this setting for the frames that follow. At 0.5 a frame adds 1/120 s of
  // scaled time, so 0.25 s takes 30 frames.
  frames.Time().timeScale = c.timeScale;
  runner.StartRoutine(c.unscaled ? runner.Unscaled(c.seconds) : runner.Seconds(c.seconds));
  frames.Run(40);
  ASSERT_EQ(runner.log.size(), 1u);
  EXPECT_EQ(runner.log[0].substr(runner.log[0].find('@') + 1), std::to_string(c.expectedFrame));
}

// A wait ends on the first frame at or past its duration: 0.26 s is 15.6 frames, hence 16.
INSTANTIATE_TEST_SUITE_P(Table, RoutineSecondsTest,
                         ::testing::Values(SecondsCase{0.25, 1, false, 15},  // 15 x 1/60 s
                                           SecondsCase{0.5, 1, false, 30},
                                           SecondsCase{0.0, 1, false, 1},       // never the same frame
                                           SecondsCase{0.25, 0.5f, false, 30},  // scaled time runs slower
                                           SecondsCase{0.25, 0.5f, true, 15},   // unscaled ignores the scale
                                           SecondsCase{0.26, 1, false, 16}));

TEST_F(RoutineTest, WaitUntilAndWhileFollowTheCondition) {
  runner.StartRoutine(runner.Until());
  frames.Run(3);
  EXPECT_TRUE(runner.log.empty());
  runner.flag = true;
  // Frame 4 ends the first wait; the second holds through frame 6 because the flag is still up,
  // and ends on frame 7 once it is lowered.
  frames.Run(3);
  EXPECT_EQ(runner.log, (Journal{"until@4"}));
  runner.flag = false;
  frames.Run(1);
  EXPECT_EQ(runner.log, (Journal{"until@4", "while@7"}));
}

TEST_F(RoutineTest, WaitUntilAlreadyTrueContinuesAtOnce) {
  runner.flag = true;
  runner.StartRoutine(runner.Until());
  // No frame has run: a condition that already holds does not suspend. The flag stays up, so the
  // second wait does hold and adds no mark.
  EXPECT_EQ(runner.log, (Journal{"until@0"}));
}

TEST_F(RoutineTest, NestedRoutinesRunInOrder) {
  runner.StartRoutine(runner.Outer());
  frames.Run(3);
  // Returning from a nested routine costs no frame: a.end and b.begin share frame 1.
  EXPECT_EQ(runner.log, (Journal{"outer.begin@0", "a.begin@0", "a.end@1", "b.begin@1", "b.end@2", "outer.end@2"}));
}

TEST_F(RoutineTest, StopRoutineDestroysItsStateAndNestedRoutines) {
  auto handle = runner.StartRoutine(runner.Guarded(&guardDestroyed));
  auto other = runner.StartRoutine(runner.Frames(5));
  EXPECT_TRUE(runner.IsRoutineRunning(handle));
  runner.StopRoutine(handle);
  EXPECT_FALSE(runner.IsRoutineRunning(handle));
  EXPECT_TRUE(runner.IsRoutineRunning(other));
  // Counted at once, without another frame. The log below lacks guarded.end, so the nested routine
  // stopped too.
  EXPECT_EQ(guardDestroyed, 1);
  frames.Run(2);
  EXPECT_EQ(runner.log, (Journal{"guarded.begin@0", "frame@0", "frame@1", "frame@2"}));
}

struct CancelCase {
  const char* name;
  void (*cancel)(Runner&);
};

class RoutineCancelTest : public RoutineTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(RoutineCancelTest, EndsTheRoutines) {
  runner.StartRoutine(runner.Guarded(&guardDestroyed));
  runner.StartRoutine(runner.Frames(10));
  frames.Run(1);
  GetParam().cancel(runner);  // after Destroy the runner is gone at the frame's end
  frames.Run(3);
  EXPECT_EQ(guardDestroyed, 1);
  // Asked of the scene, as the runner may be gone. Frames(10) would still be waiting after the
  // four frames run here, so only the cancel brings the count to 0.
  EXPECT_EQ(scene.RoutineCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, RoutineCancelTest,
                         ::testing::Values(CancelCase{"StopAll", [](Runner& r) { r.StopAllRoutines(); }},
                                           CancelCase{"Disable", [](Runner& r) { r.SetEnabled(false); }},
                                           CancelCase{"Deactivate", [](Runner& r) { r.GetNode()->SetActive(false); }},
                                           CancelCase{"Destroy", [](Runner& r) { r.GetNode()->Destroy(); }}),
                         [](const auto& info) { return std::string(info.param.name); });

// g++ 12 destroyed the members of an awaitable built inside the co_await twice when the routine
// was ended while it waited (a double free each time a scene ended under a waiting view).
struct EndWhileWaitingCase {
  const char* name;
  Routine (Runner::*routine)(int*);
  void (*end)(std::unique_ptr<Engine::Scene>&, Runner&);
};

class RoutineEndWhileWaitingTest : public ::testing::TestWithParam<EndWhileWaitingCase> {};

TEST_P(RoutineEndWhileWaitingTest, DestroysTheConditionOnce) {
  const auto& c = GetParam();
  int live = 0;
  auto scene = std::make_unique<Engine::Scene>();
  SceneTest::Frames frames{*scene};
  Runner& runner = scene->CreateNode("Runner").AddComponent<Runner>();
  runner.StartRoutine((runner.*c.routine)(&live));
  frames.Run(2);
  EXPECT_GT(live, 0);
  EXPECT_TRUE(runner.log.empty());
  c.end(scene, runner);
  // A destroyed node goes at the end of a frame, so one more is needed. After a reset the driver's
  // scene reference dangles and must not be used.
  if (scene) frames.Run(1);
  // Above 0 a copy was leaked; below 0 one was destroyed twice.
  EXPECT_EQ(live, 0);
}

constexpr void (*StopAll)(std::unique_ptr<Engine::Scene>&, Runner&) = [](auto&, Runner& r) { r.StopAllRoutines(); };
constexpr void (*DestroyNode)(std::unique_ptr<Engine::Scene>&, Runner&) = [](auto&, Runner& r) {
  r.GetNode()->Destroy();
};
constexpr void (*EndScene)(std::unique_ptr<Engine::Scene>&, Runner&) = [](auto& s, Runner&) { s.reset(); };

INSTANTIATE_TEST_SUITE_P(
    Table, RoutineEndWhileWaitingTest,
    ::testing::Values(EndWhileWaitingCase{"UntilFunctionSceneEnds", &Runner::UntilNamedFunction, EndScene},
                      EndWhileWaitingCase{"UntilFunctionStopped", &Runner::UntilNamedFunction, StopAll},
                      EndWhileWaitingCase{"WhileFunctionSceneEnds", &Runner::WhileNamedFunction, EndScene},
                      EndWhileWaitingCase{"WhileFunctionNodeDestroyed", &Runner::WhileNamedFunction, DestroyNode},
                      EndWhileWaitingCase{"UntilCallableSceneEnds", &Runner::UntilNamedCallable, EndScene},
                      EndWhileWaitingCase{"NestedUntilSceneEnds", &Runner::NestedUntil, EndScene},
                      EndWhileWaitingCase{"NestedUntilStopped", &Runner::NestedUntil, StopAll}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoutineTest, StopFromInsideTheRoutineItself) {
  runner.StartRoutine(runner.StopsItself());
  frames.Run(3);
  EXPECT_EQ(runner.log, (Journal{"before@0"}));
  EXPECT_EQ(scene.RoutineCount(), 0u);
}

TEST_F(RoutineTest, ExceptionsPropagateToCallerOrAreLogged) {
  TestSupport::LogCapture capture;
  runner.StartRoutine(runner.CatchesNested());
  runner.StartRoutine(runner.Failing());
  runner.StartRoutine(runner.Frames(3));
  frames.Run(4);
  // Routines resume in the order they were started, so the catch is logged before frame@1. The
  // uncaught throw ends only its own routine.
  EXPECT_EQ(runner.log, (Journal{"frame@0", "caught flask view lost@1", "frame@1", "frame@2", "done@3"}));
  EXPECT_TRUE(capture.Contains("on 'Canvas/Runner' threw in a routine: flask view lost"));
}

TEST_F(RoutineTest, NotStartedOnInactiveComponent) {
  TestSupport::LogCapture capture;
  runner.GetNode()->SetActive(false);
  // Calling Frames only creates the routine; its body would mark frame@0 on starting, so the empty
  // log shows that it did not begin.
  auto handle = runner.StartRoutine(runner.Frames(1));
  EXPECT_FALSE(handle);
  EXPECT_TRUE(runner.log.empty());
  EXPECT_TRUE(capture.Contains("routine not started"));
}

}  // namespace
