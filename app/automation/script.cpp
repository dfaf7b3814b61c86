/*
 * Splits script text into numbered commands and converts their arguments. ParseScript judges no
 * command; the argument readers throw a ScriptError with the command's line, while the date
 * readers return nothing and hand back a reason for the caller to report.
 */
#include "app/automation/script.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <sstream>

namespace Lumivar::Automation {

std::vector<Command> ParseScript(std::string_view text) {
  std::vector<Command> commands;
  int lineNumber = 0;
  std::size_t start = 0;
  // `<=` lets the empty piece after a final newline be visited: "wait 1\n" has size 7, so the
  // second pass starts at 7, finds no word and ends the loop.
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    std::string line(text.substr(start, end - start));
    ++lineNumber;
    start = end + 1;
    // Cut before the words are split, so no argument can hold a '#', even inside a word.
    if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    Command command;
    if (!(words >> command.name)) {
      if (end == text.size()) break;
      continue;
    }
    for (std::string word; words >> word;) command.args.push_back(word);
    command.line = lineNumber;
    command.text = line;
    commands.push_back(std::move(command));
    if (end == text.size()) break;
  }
  return commands;
}

double NumberArgument(const Command& command, std::size_t index) {
  if (index >= command.args.size()) throw ScriptError(command.line, "'" + command.name + "' needs a number");
  const std::string& text = command.args[index];
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // "12px" stops before the end and "abc" converts nothing; strtod also accepts "inf" and "nan",
  // which the finite test refuses.
  if (end == text.c_str() || *end != '\0' || !std::isfinite(value)) {
    throw ScriptError(command.line, "'" + text + "' is not a number");
  }
  return value;
}

int IntegerArgument(const Command& command, std::size_t index, int min, int max) {
  const double value = NumberArgument(command, index);
  if (value != std::floor(value) || value < min || value > max) {
    throw ScriptError(command.line,
                      fmt::format("'{}' is not a whole number from {} to {}", command.args[index], min, max));
  }
  return static_cast<int>(value);
}

std::optional<Engine::Calendar::WallTime> ParseLocalDateTime(const std::string& text, std::string* error) {
  const auto fail = [&](std::string why) -> std::optional<Engine::Calendar::WallTime> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  int year, month, day, hour, minute, second, consumed = 0;
  // `%d` takes fewer digits than its width, so both lengths are checked: "2024-05-01T10:00:5x" has
  // 19 characters and fills six fields, but only 18 are consumed. The fields are read only once
  // all six are known to be set.
  if (text.size() != 19 ||
      std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &year, &month, &day, &hour, &minute, &second, &consumed) !=
          6 ||
      consumed != 19) {
    return fail("'" + text + "' is not YYYY-MM-DDTHH:MM:SS");
  }
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
      second < 0 || second > 59 || year < 1) {
    return fail("'" + text + "' is not a date and time");
  }
  Engine::Calendar::CivilDateTime value;
  value.date = {year, static_cast<unsigned>(month), static_cast<unsigned>(day)};
  // Joining and splitting turns a day the month lacks into another date, so the comparison fails.
  if (Engine::Calendar::Split(Engine::Calendar::Join(value)).date != value.date) {  // 30 Feb
    return fail("'" + text + "' is not a date and time");
  }
  value.hour = hour;
  value.minute = minute;
  value.second = second;
  const auto local = Engine::Calendar::Join(value);
  if (!Engine::Calendar::FitsClock(local)) {
    const auto& first = Engine::Calendar::CLOCK_FIRST_DATE;
    const auto& last = Engine::Calendar::CLOCK_LAST_DATE;
    return fail(fmt::format("'{}' is outside the dates the clock holds ({:04}-{:02}-{:02} to {:04}-{:02}-{:02})", text,
                            first.year, first.month, first.day, last.year, last.month, last.day));
  }
  return local;
}

std::optional<Engine::SystemTime> LocalDateTimeToUtc(const std::string& text, const Engine::IWallClock& clock,
                                                     std::string& error) {
  const auto local = ParseLocalDateTime(text, &error);
  if (!local) return std::nullopt;
  // The local value fits the clock, but the shift to UTC can carry a value near either end out of
  // range, hence a second check.
  auto utc = Engine::Calendar::TryToSystemTime(Engine::Calendar::LocalToUtc(*local, clock));
  if (!utc) error = "'" + text + "' is outside the dates the clock holds";
  return utc;
}

}  // namespace Lumivar::Automation
