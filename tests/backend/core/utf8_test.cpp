// Text that will be written as JSON: which byte sequences are UTF-8, and how bad ones are mended.
#include "backend/core/utf8.h"

#include <gtest/gtest.h>

#include <future>

#include "backend/core/async.h"
#include "backend/core/cancellation.h"

namespace Tavrin::Core {
namespace {

TEST(Utf8Test, InvalidSequencesBecomeReplacementCharacters) {
  const std::string R = "\xEF\xBF\xBD";
  struct Case {
    std::string text;
    bool valid;
    std::string repaired;
  } cases[] = {
      {"plain", true, "plain"},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x90\xB1", true, "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x90\xB1"},
      {std::string("caf\xC3", 4), false, "caf" + R},  // cut short
      {"\xFF\xFE", false, R + R},                     // never UTF-8
      {"\xC0\xAF", false, R + R},                     // overlong
      {"\xED\xA0\x80", false, R + R + R},             // a surrogate
      {"\xF4\x90\x80\x80", false, R + R + R + R},     // beyond U+10FFFF
      {std::string("a\0b", 3), true, std::string("a\0b", 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(IsValidUtf8(c.text), c.valid);
    EXPECT_EQ(RepairUtf8(c.text), c.repaired);
    EXPECT_TRUE(IsValidUtf8(RepairUtf8(c.text)));
  }
}

// A blocking call still waiting for a thread must not hold its caller past a cancellation.
TEST(RunBlockingCancellableTest, ACancelledCallEndsAtOnceAndItsLateResultIsDropped) {
  CancellationSource source;
  std::promise<void> release;
  auto gate = release.get_future().share();
  auto slow = [gate] {
    gate.wait();
    return 7;
  };
  auto waiting = Async::SpawnFuture(Async::RunBlockingCancellable(slow, source.Token()));
  source.Cancel();
  EXPECT_THROW(waiting.get(), OperationCancelledError);
  release.set_value();

  CancellationSource untouched;
  auto quick = [] { return 5; };
  EXPECT_EQ(Async::RunAndWait(Async::RunBlockingCancellable(quick, untouched.Token())), 5);
  int late = 0;
  auto registration = untouched.Token().OnCancelled([&late] { ++late; });
  registration.Reset();
  untouched.Cancel();
  EXPECT_EQ(late, 0) << "a dropped registration is never called";
}

}  // namespace
}  // namespace Tavrin::Core
