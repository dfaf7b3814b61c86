// The content-event queue file: loading never fails, and what is loaded saves and loads back
// the same (a date that wrapped into another year on the way, as 9891 once did, shows here).
#include "backend/campaigns/content_events_storage.h"
#include "engine/core/clock.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Fuzz::QuietLog();
  static const auto clock = std::make_shared<Engine::ManualWallClock>(
      Engine::SystemTime{std::chrono::seconds{1'766'620'800}}, std::chrono::hours(2));
  const auto file = Fuzz::WriteScratch("content.events.queue.file", Fuzz::Text(data, size));
  Tavrin::ContentEvents::ContentEventsStorage storage(file, clock);
  const auto events = storage.LoadEvents();
  if (!events) return 0;
  storage.SaveEvents(*events);
  const auto again = storage.LoadEvents();
  if (!again || *again != *events) Fuzz::Fault("saved content events load back different");
  return 0;
}
