/*
 * Turns a file name or standard input into a text of bounded size, or into a short reason why
 * there is none. A named file is checked first, then opened and read by the same loop that serves
 * standard input, so the bound still holds when the file grows after the check.
 */
#include "app/automation/input_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Lumivar::Automation {
namespace {

// The shift drops the remainder: 16777216 gives "16 MiB", and a bound below 1 MiB gives "0 MiB".
std::string Size(std::size_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

// Reads until end of file, the bound, an error or a stop request; polls so that a stop is seen
// within a tenth of a second even while nothing arrives.
InputFile ReadAll(int fd, std::size_t maxBytes, const std::atomic<bool>* stop) {
  InputFile result;
  std::string text;
  char buffer[65536];
  for (;;) {
    if (stop && stop->load()) {
      result.error = "stopped by a signal before it was read";
      return result;
    }
    pollfd ready{fd, POLLIN, 0};
    const int polled = ::poll(&ready, 1, 100);
    if (polled < 0 && errno != EINTR) {
      result.error = std::strerror(errno);
      return result;
    }
    // Zero is the timeout and a negative value here is EINTR; both go back to test `stop` again.
    if (polled <= 0) continue;
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      result.error = std::strerror(errno);
      return result;
    }
    if (n == 0) break;
    // Tested before appending, so the text never exceeds the bound; exactly `maxBytes` is
    // accepted.
    if (text.size() + static_cast<std::size_t>(n) > maxBytes) {
      result.error = "is larger than " + Size(maxBytes);
      return result;
    }
    text.append(buffer, static_cast<std::size_t>(n));
  }
  // Set only at end of file: a failed read returns no partial text, and empty input returns an
  // empty text, not a missing one.
  result.text = std::move(text);
  return result;
}

}  // namespace

std::optional<std::string> CheckInputFile(const std::string& name, std::size_t maxBytes) {
  struct stat info {};
  if (::stat(name.c_str(), &info) != 0) return std::string(std::strerror(errno));
  if (S_ISDIR(info.st_mode)) return std::string("is a folder");
  if (!S_ISREG(info.st_mode)) return std::string("is not a regular file");
  if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) return "is larger than " + Size(maxBytes);
  if (::access(name.c_str(), R_OK) != 0) return std::string(std::strerror(errno));
  return std::nullopt;
}

InputFile ReadInputFile(const std::string& name, std::size_t maxBytes, const std::atomic<bool>* stop) {
  if (name == "-") return ReadAll(STDIN_FILENO, maxBytes, stop);
  InputFile result;
  if (auto problem = CheckInputFile(name, maxBytes)) {
    result.error = *problem;
    return result;
  }
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    result.error = std::strerror(errno);
    return result;
  }
  result = ReadAll(fd, maxBytes, stop);
  ::close(fd);
  return result;
}

}  // namespace Lumivar::Automation
