/*
 * Drives FrameLoop through a fake platform, hand-moved clocks and a replaced sleep, so that frame
 * timing, idle waits, pause, quit and wake-ups from other threads can be checked with little real
 * time passing. Hooks on the fake platform and in the loop's options move the clock, the loop
 * measures its frames by that clock, and the tests compare the recorded waits, sleeps and times.
 * Events enter either through Inject or through the platform's queue, and a shared journal keeps
 * the order in which components and preferences reacted. The loop gets its scene, platform and
 * clock by reference, so these are declared before it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>
#include <stdexcept>
#include <thread>

#include "engine/app/frame_loop.h"
#include "engine/scene/timer_queue.h"
#include "engine/tween/tweens.h"
#include "tests/support/log_capture.h"

using namespace Engine;

namespace {

using Journal = std::vector<std::string>;

class FakePlatform final : public IPlatform {
 public:
  FakePlatform(bool headless, Journal& journal) : headless_(headless), journal_(journal) {}
  bool IsHeadless() const override { return headless_; }
  // Appends to the caller's list and empties the queue, so a queued event is delivered by one poll
  // and not repeated in the next frame.
  void PollEvents(std::vector<PlatformEvent>& out) override {
    out.insert(out.end(), queued.begin(), queued.end());
    queued.clear();
  }
  void Render(Scene&) override {
    // Counted before the hook runs, so a render that throws still counts.
    ++renders;
    if (onRender) onRender();
  }
  bool Screenshot(const std::filesystem::path&) override { return false; }
  int Width() const override { return 540; }
  int Height() const override { return 960; }
  // An idle wait lasts its whole timeout unless `onWait` says otherwise (it may queue input).
  void WaitForEvents(double seconds) override {
    // The timeout is recorded before the hook runs. With neither a hook nor a clock the call
    // returns at once and no simulated time passes.
    waits.push_back(seconds);
    if (onWait) {
      onWait(seconds);
    } else if (clock) {
      // A wait of 0.5 s moves the clock by 500,000,000 ns, so the loop later measures the time it
      // asked to sleep.
      clock->Advance(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(seconds)));
    }
  }
  void Wake() override { ++wakes; }

  std::vector<PlatformEvent> queued;
  std::function<void()> onRender;
  std::function<void(double)> onWait;
  ManualMonotonicClock* clock = nullptr;
  std::vector<double> waits;
  // Atomic because a worker thread may call Wake while the test thread reads the count.
  std::atomic<int> wakes{0};
  int renders = 0;

 private:
  bool headless_;
  Journal& journal_;
};

class JournalledPreferences final : public MemoryPreferences {
 public:
  explicit JournalledPreferences(Journal& journal) : journal_(journal) {}
  bool failSave = false;

 protected:
  // Throws before writing to the journal, so a "save" entry stands for a save that went through.
  void OnSave() override {
    if (failSave) throw std::runtime_error("disk full");
    journal_.push_back("save");
  }

 private:
  Journal& journal_;
};

// Writes one word for each application message into the journal shared with the preferences, which
// lets a test compare the order of messages and saves in a single list.
class AppListener final : public Component {
 public:
  explicit AppListener(Journal& journal) : journal_(journal) {}
  void OnApplicationPause(bool paused) override { journal_.push_back(paused ? "pause" : "resume"); }
  void OnApplicationFocus(bool focused) override { journal_.push_back(focused ? "focus" : "unfocus"); }
  void OnApplicationQuit() override { journal_.push_back("quit"); }

 private:
  Journal& journal_;
};

// The flag carries the new state: true for paused or focused, false for resumed or unfocused.
// Types without a state leave it false.
PlatformEvent Event(PlatformEvent::Type type, bool flag = false) {
  PlatformEvent e;
  e.type = type;
  e.flag = flag;
  return e;
}

class FrameLoopTest : public ::testing::Test {
 protected:
  // Member order matters: the preferences and the platform take a reference to the journal, and
  // the loop refers to everything above it. Destruction runs the other way, so the loop goes first
  // and the journal last.
  Journal journal;
  Scene scene;
  ManualMonotonicClock clock;
  JournalledPreferences preferences{journal};
  FakePlatform headless{true, journal};
  FrameLoop loop{scene, headless, clock, &preferences};

  void SetUp() override { scene.CreateNode("App").AddComponent<AppListener>(journal); }
};

TEST_F(FrameLoopTest, HeadlessAdvancesSimulatedTimeInFixedSteps) {
  EXPECT_EQ(loop.RunFrames(60), 60u);
  EXPECT_EQ(loop.Time().frameCount, 60u);
  // 60 steps of 1/60 s make one second, whatever the manual clock says: nothing moves that clock
  // in this test.
  EXPECT_NEAR(loop.Time().time, 1.0, 1e-9);
  EXPECT_FLOAT_EQ(loop.Time().deltaTime, 1.0f / 60);
  EXPECT_FLOAT_EQ(loop.Time().smoothDeltaTime, 1.0f / 60);
  EXPECT_EQ(headless.renders, 60);

  // At half speed the next 60 frames add 0.5 s to the scaled time and a full second to the
  // unscaled one, which gives 1.5 and 2.0.
  loop.SetTimeScale(0.5f);
  loop.RunFrames(60);
  EXPECT_NEAR(loop.Time().time, 1.5, 1e-9);
  EXPECT_NEAR(loop.Time().unscaledTime, 2.0, 1e-9);

  loop.SetTargetFrameRate(30);
  // RunFor turns seconds into frames at the current rate: 1.0 s at 30 per second is 30 frames.
  EXPECT_EQ(loop.RunFor(1.0), 30u);
}

// Start-up sets the rate through the scene, as the game's Setup does.
class RateSetter final : public Component {
 public:
  void OnStart() override {
    GetScene().FrameRate().SetTargetFrameRate(30);
    GetScene().FrameRate().SetVSyncCount(0);
  }
};

TEST_F(FrameLoopTest, FrameRateSetThroughTheSceneStepsTheLoop) {
  scene.CreateNode("Setup").AddComponent<RateSetter>();
  // OnStart runs inside this frame, whose step was already chosen at the old rate. The new rate is
  // therefore visible at once in TargetFrameRate, but in deltaTime not until the second frame.
  loop.RunFrames(1);
  EXPECT_EQ(loop.TargetFrameRate(), 30);
  loop.RunFrames(1);
  EXPECT_FLOAT_EQ(loop.Time().deltaTime, 1.0f / 30);
}

// A small scene: a flask that flies over in 0.5 s and a routine that waits 1.5 s.
class Flier final : public Component {
 public:
  std::uint64_t landedAt = 0, waitedAt = 0;
  void OnStart() override {
    // Records the frame number in which the tween completes, so the test can check the exact frame
    // and not just that it finished.
    Tweens::MoveX(*GetNode(), 900, 0.5f).OnComplete([this] { landedAt = GetScene().Time().frameCount; });
    StartRoutine(Wait());
  }
  Routine Wait() {
    co_await WaitSeconds{1.5};
    waitedAt = GetScene().Time().frameCount;
  }
};

TEST_F(FrameLoopTest, HeadlessRunOfASmallSceneForSimulatedSeconds) {
  Node& flask = scene.CreateNode("Flask");
  auto& flier = flask.AddComponent<Flier>();
  EXPECT_EQ(loop.RunFor(2.0), 120u);
  EXPECT_EQ(flier.landedAt, 31u);  // started in frame 1, 30 frames later
  // 1.5 s is 90 frames of 1/60 s, counted from frame 1 in which the routine started.
  EXPECT_EQ(flier.waitedAt, 91u);
  EXPECT_NEAR(flask.Rect().Position().x, 900, 1e-3f);
}

TEST_F(FrameLoopTest, PauseSavesAfterTheComponentsHeardOfIt) {
  loop.Inject(Event(PlatformEvent::Type::Pause, true));
  loop.Inject(Event(PlatformEvent::Type::Pause, true));  // repeated: once
  loop.Inject(Event(PlatformEvent::Type::Pause, false));
  loop.Inject(Event(PlatformEvent::Type::Focus, false));
  loop.Inject(Event(PlatformEvent::Type::Focus, true));
  loop.RunFrames(1);
  // The save stands between pause and resume, so what a component stores on pause is included in
  // it. Focus changes cause no save.
  EXPECT_EQ(journal, (Journal{"pause", "save", "resume", "unfocus", "focus"}));
}

TEST_F(FrameLoopTest, QuitDeliversPauseFirstSavesAndStops) {
  loop.RunFrames(3);
  headless.queued.push_back(Event(PlatformEvent::Type::Quit));
  // The event is handled before the frame it arrives in is run, so no frame counts and renders
  // stays at 3 below.
  EXPECT_EQ(loop.RunFrames(10), 0u);
  // Quitting an unpaused application first goes through the whole pause, including its save. The
  // second save picks up what components changed while handling quit.
  EXPECT_EQ(journal, (Journal{"pause", "save", "quit", "save"}));
  EXPECT_TRUE(loop.HasQuit());
  EXPECT_FALSE(loop.Step());
  EXPECT_EQ(headless.renders, 3);
  loop.Quit();  // again: nothing more
  EXPECT_EQ(journal.size(), 4u);
}

TEST_F(FrameLoopTest, WindowCloseThatAlreadyPausedIsNotPausedTwice) {
  // The earlier Pause in the same batch already did the first half of quitting, so Quit adds just
  // its own message and save. The Focus event queued behind it is dropped.
  headless.queued = {Event(PlatformEvent::Type::Pause, true), Event(PlatformEvent::Type::Quit),
                     Event(PlatformEvent::Type::Focus, true)};
  loop.RunFrames(1);
  EXPECT_EQ(journal, (Journal{"pause", "save", "quit", "save"}));
}

TEST_F(FrameLoopTest, FailingSaveIsLoggedAndTheLoopGoesOn) {
  TestSupport::LogCapture log;
  preferences.failSave = true;
  loop.Inject(Event(PlatformEvent::Type::Pause, true));
  // Both frames run, so the exception thrown by OnSave does not leave the loop.
  EXPECT_EQ(loop.RunFrames(2), 2u);
  EXPECT_TRUE(log.Contains("Saving the preferences on pause failed: disk full"));
}

TEST_F(FrameLoopTest, InputEventsGoToTheListenersAndRenderFailuresAreSurvived) {
  std::vector<PlatformEvent::Type> seen;
  // The subscription must be kept in a variable, since destroying it would detach the listener
  // before the frames run.
  auto subscription = loop.OnPlatformEvent.Attach([&](const PlatformEvent& e) { seen.push_back(e.type); });
  headless.queued = {Event(PlatformEvent::Type::PointerDown), Event(PlatformEvent::Type::PointerUp),
                     Event(PlatformEvent::Type::KeyDown)};
  TestSupport::LogCapture log;
  // Throws in every frame, and still both frames are counted as run.
  headless.onRender = [] { throw std::runtime_error("surface lost"); };
  EXPECT_EQ(loop.RunFrames(2), 2u);
  EXPECT_EQ(seen, (std::vector<PlatformEvent::Type>{PlatformEvent::Type::PointerDown, PlatformEvent::Type::PointerUp,
                                                    PlatformEvent::Type::KeyDown}));
  EXPECT_TRUE(log.Contains("surface lost"));
}

// Asks for every frame, as something animating in OnUpdate does.
class Animating final : public Component {
 public:
  void OnUpdate() override { GetScene().RequestFrame(); }
};

TEST(FrameLoopWindow, MeasuredDeltaIsCappedAndFramesArePaced) {
  Journal journal;
  Scene scene;
  // Requesting every frame keeps the loop from going idle, so the pacing sleep is what gets
  // measured. The window has no clock here, so an idle wait would pass no time.
  scene.CreateNode("animation").AddComponent<Animating>();
  ManualMonotonicClock clock;
  FakePlatform window(false, journal);
  std::vector<std::chrono::nanoseconds> sleeps;
  FrameLoopOptions options;
  // Stands for the pacing sleep: it records the length asked for and moves the clock by it, so the
  // loop measures the time as having passed.
  options.sleep = [&](std::chrono::nanoseconds d) {
    sleeps.push_back(d);
    clock.Advance(d);
  };
  FrameLoop loop(scene, window, clock, nullptr, options);
  window.onRender = [&] { clock.Advance(std::chrono::milliseconds(4)); };

  loop.RunFrames(3);
  EXPECT_FLOAT_EQ(loop.Time().deltaTime, 1.0f / 60);  // paced to 60 per second
  ASSERT_EQ(sleeps.size(), 3u);
  // A frame at 60 per second lasts 16,666,666 ns. Rendering used 4,000,000 of them, so the sleep
  // is the remaining 12,666,666.
  EXPECT_EQ(sleeps[0], std::chrono::nanoseconds(16'666'666) - std::chrono::milliseconds(4));

  window.onRender = [&] { clock.Advance(std::chrono::seconds(5)); };  // a stall
  // Two frames are needed because the stall happens while the first one renders and is measured
  // when the second begins. Its 5 s are cut to a delta of 1/3 s.
  loop.RunFrames(2);
  EXPECT_FLOAT_EQ(loop.Time().deltaTime, 1.0f / 3);

  loop.SetVSyncCount(1);  // the display paces; the loop does not sleep
  sleeps.clear();
  loop.RunFrames(2);
  EXPECT_TRUE(sleeps.empty());
  EXPECT_EQ(loop.VSyncCount(), 1);
  EXPECT_EQ(loop.TargetFrameRate(), 60);
}

// ---- fixed steps and the simulated wall clock ----

// Reads the wall clock every frame, as the day logic does.
class ClockReader final : public Component {
 public:
  explicit ClockReader(const IWallClock& clock) : clock_(clock) {}
  void OnUpdate() override { seen.push_back(clock_.UtcNow()); }
  std::vector<SystemTime> seen;

 private:
  const IWallClock& clock_;
};

// Without a setting the platform decides: headless gives fixed steps and a window gives measured
// time. A value in fixedStep overrides that in both directions.
TEST(FrameLoopTiming, FixedStepsAreASettingAndMoveTheWallClockAfterEachFrame) {
  struct Case {
    const char* name;
    bool headless;
    std::optional<bool> fixedStep;
    bool fixed;
  } cases[] = {
      {"headless by default", true, std::nullopt, true},
      {"a window asked for fixed steps", false, true, true},
      {"headless asked for measured time", true, false, false},
      {"a window by default", false, std::nullopt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Journal journal;
    Scene scene;
    ManualMonotonicClock monotonic;
    FakePlatform platform(c.headless, journal);
    const SystemTime start = SystemTime{} + std::chrono::hours(24 * 365);
    ManualWallClock wall(start);
    auto& reader = scene.CreateNode("Reader").AddComponent<ClockReader>(wall);
    std::vector<std::chrono::nanoseconds> sleeps;
    FrameLoopOptions options;
    options.fixedStep = c.fixedStep;
    options.wallClock = &wall;
    options.sleep = [&](std::chrono::nanoseconds d) {
      sleeps.push_back(d);
      monotonic.Advance(d);
    };
    // Moves the monotonic clock but not the wall clock. Measured frames see these 4 ms, while
    // fixed frames must come to exactly 1/60 s in spite of them.
    platform.onRender = [&] { monotonic.Advance(std::chrono::milliseconds(4)); };
    FrameLoop loop(scene, platform, monotonic, nullptr, options);
    EXPECT_EQ(loop.FixedStep(), c.fixed);

    loop.RunFrames(60);
    ASSERT_EQ(reader.seen.size(), 60u);
    EXPECT_EQ(reader.seen.front(), start) << "during the first frame the clock reads where it started";
    const double wallSeconds = std::chrono::duration<double>(wall.UtcNow() - start).count();
    if (c.fixed) {
      EXPECT_NEAR(loop.Time().unscaledTime, 1.0, 1e-9);
      EXPECT_NEAR(wallSeconds, 1.0, 1e-6) << "the wall clock follows simulated time";
      // The clock moves after each frame, so the 60th frame has seen 59 steps, about 0.983 s. The
      // 60th step comes after its update and completes the second checked above.
      EXPECT_NEAR(std::chrono::duration<double>(reader.seen.back() - start).count(), 59.0 / 60, 1e-6);
      EXPECT_TRUE(sleeps.empty()) << "fixed steps never pace";
      EXPECT_TRUE(platform.waits.empty()) << "fixed steps never wait while idle";
    } else {
      EXPECT_EQ(wallSeconds, 0.0) << "measured time leaves the wall clock to the system";
      // Nothing in this scene requests frames, so a window loop may spend its time in the
      // platform's idle wait rather than in the pacing sleep. Either one counts as pacing.
      EXPECT_FALSE(sleeps.empty() && platform.waits.empty()) << "measured frames are paced";
    }
  }
}

// ---- idle frames ----

class RoutineOwner final : public Component {
 public:
  Routine Seconds(double seconds) {
    co_await WaitSeconds{seconds};
    ++resumed;
  }
  // The condition is read through the pointer at each check, so the flag must stay alive for as
  // long as the routine may be checked.
  Routine Until(bool* flag) {
    WaitUntil ready{[flag] { return *flag; }};
    co_await ready;
    ++resumed;
  }
  int resumed = 0;
};

// One arrangement of pending work and the idle time it should lead to. Handles go into the
// caller's list so that they live until the case has been checked.
struct IdleCase {
  const char* what;
  std::function<void(Scene&, RoutineOwner&, std::vector<TimerHandle>&, bool&)> arrange;
  double wait;  // what IdleWait reports after the arranged frames
};

class FrameLoopIdle : public ::testing::Test {
 protected:
  FrameLoopIdle() {
    // Connects the window's idle waits to the same clock as the pacing sleep below, so both kinds
    // of waiting add up on one time line.
    window.clock = &clock;
    options.sleep = [this](std::chrono::nanoseconds d) { clock.Advance(d); };
    owner = &scene.CreateNode("owner").AddComponent<RoutineOwner>();
  }
  Journal journal;
  Scene scene;
  ManualMonotonicClock clock;
  FakePlatform window{false, journal};
  FrameLoopOptions options;
  RoutineOwner* owner = nullptr;
};

TEST_F(FrameLoopIdle, TheLoopSleepsUntilTheSceneNeedsAFrame) {
  float value = 0;
  // The expected wait is the nearest deadline, limited to 0.5 s: 0.2 s stays 0.2, while 30 s
  // becomes 0.5. It is 0 when something needs the very next frame.
  const IdleCase cases[] = {
      {"nothing waits: the longest idle sleep", [](Scene&, RoutineOwner&, auto&, bool&) {}, 0.5},
      {"a tween plays",
       [&value](Scene& s, RoutineOwner&, auto&, bool&) {
         Tweens::To(
             s, [&value] { return value; }, [&value](float v) { value = v; }, 1.0f, 2.0f);
       },
       0},
      {"a timer is due in 0.2 s",
       [](Scene& s, RoutineOwner&, auto& timers, bool&) {
         timers.push_back(TimerQueue::Of(s).After(
             0.2, [] {}, "test"));
       },
       0.2},
      {"a timer further away than the longest sleep",
       [](Scene& s, RoutineOwner&, auto& timers, bool&) {
         timers.push_back(TimerQueue::Of(s).After(
             30, [] {}, "test"));
       },
       0.5},
      {"a routine waits 0.3 s", [](Scene&, RoutineOwner& o, auto&, bool&) { o.StartRoutine(o.Seconds(0.3)); }, 0.3},
      {"a routine waits for a condition that does not hold",
       [](Scene&, RoutineOwner& o, auto&, bool& flag) { o.StartRoutine(o.Until(&flag)); }, 0.5},
      {"a routine's condition came to hold during the frame",
       [](Scene& s, RoutineOwner& o, auto& timers, bool& flag) {
         // The flag turns true too late for this frame's check, so the loop has to look at the
         // condition again before it sleeps. Otherwise the routine would be held up for as much as
         // 0.5 s.
         o.StartRoutine(o.Until(&flag));
         // Timers run after the frame's routines were checked.
         timers.push_back(TimerQueue::Of(s).After(
             0, [&flag] { flag = true; }, "test"));
       },
       0},
      {"something animates in OnUpdate",
       [](Scene& s, RoutineOwner&, auto&, bool&) { s.CreateNode("animation").AddComponent<Animating>(); }, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A scene of its own for each case, so that tweens, timers and routines from one case cannot
    // shorten the wait in the next.
    Scene caseScene;
    auto& caseOwner = caseScene.CreateNode("owner").AddComponent<RoutineOwner>();
    FrameLoop loop(caseScene, window, clock, nullptr, options);
    std::vector<TimerHandle> timers;
    bool flag = false;
    loop.RunFrames(1);  // the owner starts
    c.arrange(caseScene, caseOwner, timers, flag);
    window.onWait = [](double) {};  // the time the arranged waits need must not pass yet
    loop.RunFrames(1);              // what was added joins and is seen by a frame
    window.onWait = nullptr;
    // Deadlines are counted from the frame just run: up to two frame steps have passed.
    EXPECT_LE(loop.IdleWait(), c.wait + 1e-9);
    // Two frame steps are about 0.033 s, so the timer due in 0.2 s may report anything from 0.167
    // to 0.2.
    EXPECT_GE(loop.IdleWait(), c.wait - 2.0 / 60);
    // For an expected 0 the lower bound above is negative and says little, so the value is
    // compared exactly.
    if (c.wait == 0) {
      EXPECT_EQ(loop.IdleWait(), 0);
    }
  }
}

TEST_F(FrameLoopIdle, DeadlinesFallDueAfterTheSleepAndNothingJumps) {
  FrameLoop loop(scene, window, clock, nullptr, options);
  loop.RunFrames(1);
  int fired = 0;
  TimerHandle timer = TimerQueue::Of(scene).After(
      2.0, [&] { ++fired; }, "test");
  // Due halfway to the timer, so the loop has to serve two deadlines of different kinds on its
  // way.
  owner->StartRoutine(owner->Seconds(1.0));
  const std::uint64_t before = loop.FramesRun();
  const double startTime = loop.Time().unscaledTime;
  // Two seconds pass in a handful of frames, not 120 of them.
  while (fired == 0 && loop.FramesRun() < before + 20) loop.Step();
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(owner->resumed, 1);
  // Sleeps are limited to 0.5 s, so two seconds take about four of them and the frames in between,
  // well below ten.
  EXPECT_LT(loop.FramesRun() - before, 10u);
  EXPECT_GE(loop.IdleSleeps(), 2u);
  EXPECT_NEAR(loop.Time().unscaledTime - startTime, 2.0, 0.05);
  // The frame after a sleep moves animations by one frame step, not by the sleep.
  EXPECT_FLOAT_EQ(loop.Time().deltaTime, 1.0f / 60);
}

TEST_F(FrameLoopIdle, InputEndsTheSleepAndIsHandledInTheNextFrame) {
  FrameLoop loop(scene, window, clock, nullptr, options);
  std::vector<PlatformEvent> seen;
  auto subscription = loop.OnPlatformEvent.Attach([&](const PlatformEvent& e) { seen.push_back(e); });
  loop.RunFrames(2);
  const double before = loop.Time().unscaledTime;
  // Acts as input that arrives during the sleep: the wait ends after 70 ms with an event in the
  // queue, whatever timeout was asked for.
  window.onWait = [&](double) {
    clock.Advance(std::chrono::milliseconds(70));
    window.queued.push_back(Event(PlatformEvent::Type::PointerDown));
  };
  // A single step both waits and delivers the event, so the platform is polled after the wait. The
  // expected time is 0.0167 + 0.070, about 0.087 s.
  loop.Step();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].type, PlatformEvent::Type::PointerDown);
  // The frame's pacing sleep, then the 70 ms the input took to come.
  EXPECT_NEAR(loop.Time().unscaledTime - before, 1.0 / 60 + 0.070, 1e-3);
}

TEST_F(FrameLoopIdle, WorkFromAnotherThreadWakesTheLoop) {
  FrameLoop loop(scene, window, clock, nullptr, options);
  loop.RunFrames(1);
  // Taken as a baseline, so that wakes from the first frame don't count.
  const int before = window.wakes.load();
  std::thread worker([&] {
    loop.Wake();
    TimerHandle later = TimerQueue::Of(scene).After(
        0, [] {}, "from a worker");
    later.Detach();
  });
  worker.join();
  // One wake comes from the direct call and one from adding a timer on another thread. Without the
  // second, a sleeping loop would not learn of the new deadline until its wait ran out.
  EXPECT_EQ(window.wakes.load() - before, 2);
}

TEST_F(FrameLoopIdle, HeadlessLoopsNeverSleep) {
  FakePlatform headless(true, journal);
  FrameLoop loop(scene, headless, clock, nullptr, options);
  loop.RunFrames(30);
  EXPECT_TRUE(headless.waits.empty());
  // The scene has nothing to do, yet the idle wait is 0, because headless time moves by fixed
  // steps: 30 frames make 0.5 s without waiting.
  EXPECT_EQ(loop.IdleWait(), 0);
  EXPECT_EQ(loop.IdleSleeps(), 0u);
  EXPECT_NEAR(loop.Time().unscaledTime, 30.0 / 60, 1e-9);
}

}  // namespace

namespace Engine {
namespace {

// Marks the point in a frame where components update, so that queued work can be seen to run
// before it.
class UpdateJournal final : public Component {
 public:
  explicit UpdateJournal(std::vector<std::string>& journal) : journal_(journal) {}
  void OnUpdate() override { journal_.push_back("update"); }

 private:
  std::vector<std::string>& journal_;
};

// The main-thread hand-off: drained once a frame, before the components, from a snapshot; a
// post from another thread wakes the loop; a poster kept past the queue is harmless.
TEST(FrameLoopHandoffTest, QueuedWorkRunsOncePerFrameBeforeTheComponentsFromASnapshot) {
  Scene scene;
  ManualMonotonicClock clock;
  std::vector<std::string> journal;
  FakePlatform platform{true, journal};
  int wakes = 0;
  FrameLoopOptions options;
  // Takes the wake-up call, so this test counts wakes here and not on the platform.
  options.wake = [&wakes] { ++wakes; };
  FrameLoop loop{scene, platform, clock, nullptr, options};
  std::vector<std::string> ran;
  scene.CreateNode("C").AddComponent<UpdateJournal>(ran);
  auto queue = std::make_shared<MainThreadQueue>();
  loop.DrainEachFrame(queue);

  std::thread worker([&] { queue->Post([&] { ran.push_back("from worker"); }); });
  worker.join();
  EXPECT_EQ(wakes, 1);
  // TakeWake clears the mark as it reads it, so one post yields true once and false afterwards.
  EXPECT_TRUE(loop.TakeWake());
  EXPECT_FALSE(loop.TakeWake());
  // Posts itself again while it runs. If the drain took in new items as well, the step would never
  // end, so the item must wait for the next frame. The queue's copies refer to this variable,
  // which has to outlive both steps.
  std::function<void()> again = [&] {
    ran.push_back("again");
    queue->Post(again);
  };
  queue->Post(again);
  queue->Post([] { throw std::runtime_error("broken item"); });
  queue->Post([&] { ran.push_back("after the failure"); });
  {
    TestSupport::LogCapture log;
    loop.Step();
    EXPECT_TRUE(log.Contains("broken item"));
  }
  EXPECT_EQ(ran, (std::vector<std::string>{"from worker", "again", "after the failure", "update"}));
  loop.Step();
  // Four entries from the first step, then "again" and "update" from the second.
  EXPECT_EQ(ran.size(), 6u) << "the re-queued item ran once more, in the next frame";

  MainThreadQueue::Poster poster = queue->MakePoster();
  EXPECT_TRUE(poster.Post([] {}));
  // Gives up the test's share of the queue. The loop received its own through DrainEachFrame, so
  // the poster still finds it alive.
  queue.reset();
  EXPECT_TRUE(poster.Alive()) << "the loop still holds the queue";
}

TEST(FrameLoopHandoffTest, APosterOutlivingItsQueueDropsTheWork) {
  // Declared outside the block so that it outlives the queue it was made from, which is destroyed
  // with one item still pending.
  MainThreadQueue::Poster poster;
  {
    MainThreadQueue queue;
    poster = queue.MakePoster();
    EXPECT_TRUE(poster.Post([] {}));
    EXPECT_EQ(queue.Pending(), 1u);
  }
  EXPECT_FALSE(poster.Alive());
  EXPECT_FALSE(poster.Post([] { FAIL() << "never runs"; }));
}

}  // namespace
}  // namespace Engine
