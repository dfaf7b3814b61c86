// Files named on the command line are outside input: a folder, a device that never ends or a
// pipe nobody writes to must end in a clear message, not in a run that does nothing or never
// stops. ReadInputFile reads a regular file or standard input ("-") up to a size bound, and
// gives up on standard input as soon as `stop` is set (a termination signal).
#pragma once

#include <atomic>
#include <cstddef>
#include <optional>
#include <string>

namespace Lumivar::Automation {

inline constexpr std::size_t MAX_SCRIPT_BYTES = std::size_t{16} << 20;
inline constexpr std::size_t MAX_LEVELS_BYTES = std::size_t{64} << 20;

struct InputFile {
  std::optional<std::string> text;
  std::string error;  // why there is no text: "is a folder", "is larger than 16 MiB", ...
};

InputFile ReadInputFile(const std::string& name, std::size_t maxBytes, const std::atomic<bool>* stop = nullptr);

// Checks that a file can be read whole within the bound before a reader that trusts it is
// given the name; the reason when it cannot.
std::optional<std::string> CheckInputFile(const std::string& name, std::size_t maxBytes);

}  // namespace Lumivar::Automation
