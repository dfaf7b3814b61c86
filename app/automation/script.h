// Automation scripts: one command per line, words separated by white space, '#' starts a
// comment. Parsing only splits and numbers the lines; the runner checks each command, reading
// its arguments with the readers below (bounded: nothing is converted out of range).
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/calendar.h"
#include "engine/core/clock.h"

namespace Lumivar::Automation {

struct Command {
  int line = 0;
  std::string name;
  std::vector<std::string> args;
  std::string text;  // the line as written, for messages
};

// An error in a script, naming its line.
class ScriptError : public std::runtime_error {
 public:
  ScriptError(int line, const std::string& message)
      : std::runtime_error("line " + std::to_string(line) + ": " + message), line_(line) {}
  int Line() const { return line_; }

 private:
  int line_;
};

std::vector<Command> ParseScript(std::string_view text);

// The command's argument as a finite number; a ScriptError naming the line otherwise.
double NumberArgument(const Command& command, std::size_t index);
// A whole number in [min, max]; anything else (1.5, 1e300) is refused before it is converted.
int IntegerArgument(const Command& command, std::size_t index, int min, int max);

// Parses "YYYY-MM-DDTHH:MM:SS" as a local wall-clock value; nothing when malformed or outside
// the dates the clock holds, with the reason in `error` when given.
std::optional<Engine::Calendar::WallTime> ParseLocalDateTime(const std::string& text, std::string* error = nullptr);
// The UTC instant the clock shows the local value at; nothing (with the reason) when it falls
// outside what the clock holds.
std::optional<Engine::SystemTime> LocalDateTimeToUtc(const std::string& text, const Engine::IWallClock& clock,
                                                     std::string& error);

}  // namespace Lumivar::Automation
