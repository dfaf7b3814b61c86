// Automation scripts: split into commands, and every argument read as the runner reads numbers,
// whole numbers and dates; each is taken or refused with a ScriptError, never converted out of
// range.
#include "app/automation/script.h"
#include "engine/core/calendar.h"
#include "engine/core/clock.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Fuzz::QuietLog();
  using namespace Lumivar::Automation;
  const auto commands = ParseScript(Fuzz::Text(data, size));
  Engine::ManualWallClock clock;
  clock.SetZone(std::chrono::hours(14));
  for (const auto& command : commands) {
    if (command.name.empty()) Fuzz::Fault("a command without a name");
    for (std::size_t i = 0; i < command.args.size(); ++i) {
      try {
        (void)NumberArgument(command, i);
        (void)IntegerArgument(command, i, 0, 2'147'483'647);
      } catch (const ScriptError&) {
      }
      std::string error;
      if (const auto utc = LocalDateTimeToUtc(command.args[i], clock, error)) (void)Engine::Calendar::Split(*utc);
    }
  }
  return 0;
}
