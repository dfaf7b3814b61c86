// Batching of content events: full batches leave at once, the rest on the timer's tick, and a
// restarted queue starts from what was saved.
#include "backend/campaigns/content_events_queue.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include "backend/campaigns/content_events_storage.h"
#include "backend/campaigns/content_events_tracker.h"
#include "tests/support/temp_dir.h"

namespace Tavrin::ContentEvents {
namespace {

using namespace std::chrono_literals;

// Keeps the batches in the order they were handed over. The lock is needed because the queue can
// deliver while the test thread is polling Sizes.
class RecordingSender final : public IContentEventsTracker {
 public:
  void TrackEvents(const std::vector<ContentEvent>& events) override {
    std::lock_guard lock(mutex);
    batches.push_back(events);
  }
  std::vector<std::size_t> Sizes() const {
    std::lock_guard lock(mutex);
    std::vector<std::size_t> sizes;
    for (const auto& batch : batches) sizes.push_back(batch.size());
    return sizes;
  }
  // Mutable so that the const Sizes can lock it. Tests that read batches directly do so after
  // draining the queue.
  mutable std::mutex mutex;
  std::vector<std::vector<ContentEvent>> batches;
};

// Stands in for the file. An empty optional means nothing was ever saved, which differs from a
// saved empty list; a test can fill saved before the queue is made to imitate a restart.
class MemoryStorage final : public IContentEventsStorage {
 public:
  void SaveEvents(const std::vector<ContentEvent>& events) override {
    std::lock_guard lock(mutex);
    saved = events;
    ++saves;
  }
  std::optional<std::vector<ContentEvent>> LoadEvents() override {
    std::lock_guard lock(mutex);
    return saved;
  }
  std::mutex mutex;
  std::optional<std::vector<ContentEvent>> saved;
  int saves = 0;
};

// Ticks only when the test says so.
class ManualTimer final : public IContentEventsTimer {
 public:
  // A new start replaces the earlier callback. The intervals are kept even after Stop, so a test
  // can see whether and how the timer was started.
  void Start(std::chrono::milliseconds interval, std::function<void()> onTick) override {
    std::lock_guard lock(mutex);
    intervals.push_back(interval);
    tick = std::move(onTick);
  }
  void Stop() override {
    std::lock_guard lock(mutex);
    tick = nullptr;
  }
  // Copies the callback under the lock and calls it after release. The callback may lead to Start
  // or Stop, which lock the same non-recursive mutex and would deadlock if it were still held.
  void Tick() {
    std::function<void()> due;
    {
      std::lock_guard lock(mutex);
      due = tick;
    }
    // Before Start and after Stop there is no callback, and a tick does nothing.
    if (due) due();
  }
  std::mutex mutex;
  std::vector<std::chrono::milliseconds> intervals;
  std::function<void()> tick;
};

// Keys are the prefix and a running index, e0, e1 and so on, so a test can tell from a key where
// an event ended up.
std::vector<ContentEvent> Events(int count, const std::string& prefix = "e") {
  std::vector<ContentEvent> events(count);
  for (int i = 0; i < count; ++i) {
    events[i].Key = prefix + std::to_string(i);
    events[i].EntityId = "item";
    events[i].Value = 1;
  }
  return events;
}

class ContentEventsQueueTest : public ::testing::Test {
 protected:
  // Takes whatever sender, storage and timer the fixture holds now, so a test must replace or fill
  // them before calling it. The default minute never has to pass, since the manual timer merely
  // records it.
  std::unique_ptr<ContentEventsQueue> Make(std::chrono::milliseconds interval = 1min) {
    return std::make_unique<ContentEventsQueue>(sender, storage, interval, DEFAULT_MAX_EVENTS_PER_REQUEST, timer);
  }
  // The queue's own work, then the timer's tick and the work it queued.
  static void Drain(ContentEventsQueue& queue) { queue.Drain().get(); }
  void TickAndDrain(ContentEventsQueue& queue) {
    timer->Tick();
    Drain(queue);
  }

  std::shared_ptr<RecordingSender> sender = std::make_shared<RecordingSender>();
  std::shared_ptr<MemoryStorage> storage = std::make_shared<MemoryStorage>();
  std::shared_ptr<ManualTimer> timer = std::make_shared<ManualTimer>();
};

TEST_F(ContentEventsQueueTest, FiftyNineEventsWaitForTheTickAndTheSixtiethSendsOneFullBatchAtOnce) {
  struct Case {
    int recorded;
    std::vector<std::size_t> beforeTick;
    std::vector<std::size_t> afterTick;
  };
  const Case cases[] = {
      {59, {}, {59}},
      {60, {60}, {60}},
      {61, {60}, {60, 1}},
  };
  for (const auto& c : cases) {
    // Fresh doubles for each case, or the batches and the saved events of one would count in the
    // next.
    sender = std::make_shared<RecordingSender>();
    storage = std::make_shared<MemoryStorage>();
    timer = std::make_shared<ManualTimer>();
    auto queue = Make();
    // Recorded one by one, so the sixtieth call is what fills a batch. With 61 events that call
    // sends 60, the last one waits, and the tick sends it alone. With exactly 60 the tick finds
    // nothing and sends no empty batch.
    for (auto& event : Events(c.recorded)) queue->TrackEvents({event});
    Drain(*queue);
    EXPECT_EQ(sender->Sizes(), c.beforeTick) << c.recorded;
    TickAndDrain(*queue);
    EXPECT_EQ(sender->Sizes(), c.afterTick) << c.recorded;
    EXPECT_TRUE(storage->saved->empty()) << "whatever was handed over is gone from the file";
  }
}

TEST_F(ContentEventsQueueTest, ARestartStartsFromTheSavedEventsAndEachTickSendsOneBatch) {
  // Must be set before Make, because the queue picks up saved events when it starts. Of 130, the
  // start sends 60 and leaves 70; one more makes 71, which sends 60 and leaves 11. The first tick
  // sends those 11 and the second has nothing left.
  storage->saved = Events(130, "saved");
  auto queue = Make();
  Drain(*queue);
  EXPECT_EQ(sender->Sizes(), std::vector<std::size_t>{60}) << "the forced send at start";
  EXPECT_EQ(storage->saved->size(), 70u);
  queue->TrackEvents(Events(1, "new"));
  Drain(*queue);
  EXPECT_EQ(sender->Sizes(), (std::vector<std::size_t>{60, 60})) << "71 waiting: one full batch";
  TickAndDrain(*queue);
  TickAndDrain(*queue);
  EXPECT_EQ(sender->Sizes(), (std::vector<std::size_t>{60, 60, 11}));
  EXPECT_EQ(sender->batches[0].front().Key, "saved0");
  EXPECT_EQ(sender->batches[2].back().Key, "new0") << "oldest first";
  EXPECT_EQ(timer->intervals.back(), 1min) << "the timer restarts after every forced send";
}

TEST_F(ContentEventsQueueTest, EveryRecordingIsSavedBeforeItIsSent) {
  auto queue = Make();
  // Two events are far below a full batch and no tick follows, so the saved copy can come from the
  // recording alone.
  queue->TrackEvents(Events(2));
  Drain(*queue);
  ASSERT_TRUE(storage->saved.has_value());
  EXPECT_EQ(*storage->saved, Events(2));
}

// One event with text that is not UTF-8 would stop every later save of the file: repaired when
// recorded, it is saved with the events after it, and a real file restores them all.
TEST_F(ContentEventsQueueTest, TextThatIsNotUtf8IsRepairedWhenRecordedAndLaterEventsStillSave) {
  TestSupport::TempDir dir;
  auto file = std::make_shared<ContentEventsStorage>(dir / ContentEventsStorage::FILE_NAME);
  auto queue = std::make_unique<ContentEventsQueue>(sender, file, 1min, DEFAULT_MAX_EVENTS_PER_REQUEST, timer);
  auto broken = Events(1, "bad");
  // The length 4 counts c, a, f and the byte C3, which announces a second byte that never comes.
  // The repair puts one replacement character, EF BF BD, in its place.
  broken[0].Key = std::string("caf\xC3", 4);
  // FF and FE never occur in UTF-8, so each becomes its own replacement character while the
  // readable ok stays.
  broken[0].StringParameters = std::vector<std::string>{"\xFF\xFEok"};
  queue->TrackEvents(broken);
  queue->TrackEvents(Events(2, "after"));
  Drain(*queue);
  // A second storage object reads the path, so the result comes from disk and not from anything
  // the queue still holds.
  auto saved = ContentEventsStorage(dir / ContentEventsStorage::FILE_NAME).LoadEvents();
  ASSERT_TRUE(saved.has_value());
  ASSERT_EQ(saved->size(), 3u);
  EXPECT_EQ((*saved)[0].Key, "caf\xEF\xBF\xBD");
  EXPECT_EQ((*saved)[0].StringParameters->front(), "\xEF\xBF\xBD\xEF\xBF\xBDok");
  EXPECT_EQ((*saved)[2].Key, "after1");
}

// Without the core's storage directory there is no tracker: never a file in the working folder.
TEST(ContentEventsTrackerCreateTest, WithoutAStorageDirectoryItFailsInsteadOfUsingTheWorkingFolder) {
  EXPECT_THROW(ContentEventsTracker::Create(false, std::nullopt), std::runtime_error);
  // Checks the process's working folder, so no file of that name may lie there before the test
  // runs.
  EXPECT_FALSE(std::filesystem::exists(ContentEventsStorage::FILE_NAME));
}

TEST_F(ContentEventsQueueTest, AZeroIntervalNeverStartsTheTimer) {
  auto queue = Make(0ms);
  queue->TrackEvents(Events(3));
  // Three events do not fill a batch and no timer runs, so they stay waiting and the sender sees
  // nothing.
  Drain(*queue);
  EXPECT_TRUE(timer->intervals.empty());
  EXPECT_TRUE(sender->batches.empty());
}

TEST(ContentEventsQueueTimerTest, TheSteadyTimerSendsWaitingEventsAfterTheInterval) {
  auto sender = std::make_shared<RecordingSender>();
  // No timer is passed, so the queue uses its own real one, here with a short interval.
  auto queue = std::make_unique<ContentEventsQueue>(sender, std::make_shared<MemoryStorage>(), 20ms, 60);
  queue->TrackEvents(Events(3));
  // An upper limit for slow machines, not a delay: the loop ends as soon as a batch appears.
  auto deadline = std::chrono::steady_clock::now() + 10s;
  while (sender->Sizes().empty() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
  EXPECT_EQ(sender->Sizes(), std::vector<std::size_t>{3});
}

}  // namespace
}  // namespace Tavrin::ContentEvents
