#include "app/automation/script.h"

#include <sstream>

namespace Lumivar::Automation {

std::vector<Command> ParseScript(std::string_view text) {
  std::vector<Command> commands;
  int lineNumber = 0;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    std::string line(text.substr(start, end - start));
    ++lineNumber;
    start = end + 1;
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

}  // namespace Lumivar::Automation
