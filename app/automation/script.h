// Automation scripts: one command per line, words separated by white space, '#' starts a
// comment. Parsing only splits and numbers the lines; the runner checks each command.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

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

}  // namespace Lumivar::Automation
