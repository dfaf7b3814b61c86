#include "engine/device/url_opener.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "engine/core/log.h"

extern char** environ;

namespace Engine {

namespace {
std::string SchemeOf(std::string_view url) {
  auto colon = url.find(':');
  if (colon == std::string_view::npos) return {};
  std::string scheme;
  for (char c : url.substr(0, colon)) scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return scheme;
}
}  // namespace

bool IsOpenableUrl(std::string_view url) {
  if (url.empty() || url.size() > 8192) return false;
  bool clean = std::none_of(url.begin(), url.end(), [](char c) {
    auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7F;
  });
  if (!clean) return false;
  std::string scheme = SchemeOf(url);
  std::string_view rest = url.substr(scheme.size() + 1);
  if (scheme == "mailto") return !rest.empty();
  if (scheme == "http" || scheme == "https") return rest.size() > 2 && rest.substr(0, 2) == "//";
  return false;
}

DesktopUrlOpener::DesktopUrlOpener(std::string program, Spawner spawner)
    : program_(std::move(program)), spawner_(spawner ? std::move(spawner) : Spawner(&DesktopUrlOpener::Spawn)) {}

bool DesktopUrlOpener::Open(const std::string& url) {
  if (!IsOpenableUrl(url)) {
    Log::Warning("Refused to open an address with scheme '{}'", SchemeOf(url));
    return false;
  }
  if (!spawner_({program_, url})) {
    Log::Error("Could not start {} to open an address", program_);
    return false;
  }
  return true;
}

namespace {
// The program's path as posix_spawnp would find it: as given when it names a folder, else the
// first executable of that name on PATH.
std::string FindProgram(const std::string& name) {
  if (name.find('/') != std::string::npos) return access(name.c_str(), X_OK) == 0 ? name : std::string();
  const char* path = std::getenv("PATH");
  std::string_view folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
  while (true) {
    const auto colon = folders.find(':');
    std::string folder(folders.substr(0, colon));
    std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    if (colon == std::string_view::npos) return {};
    folders.remove_prefix(colon + 1);
  }
}
}  // namespace

bool DesktopUrlOpener::Spawn(const std::vector<std::string>& argv) {
  if (argv.empty()) return false;
  const std::string program = FindProgram(argv[0]);
  if (program.empty()) return false;
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // The helper may outlive a frame and the game: it is started by a short-lived middle process
  // that ends at once, so the system adopts and reaps it and no thread of ours waits for it.
  // A pipe closed on exec tells whether the helper started.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return false;
  const pid_t middle = fork();
  if (middle == 0) {
    // Only async-signal-safe calls between fork and exec: the game has other threads.
    const pid_t helper = fork();
    if (helper == 0) {
      execve(program.c_str(), args.data(), environ);
      const int error = errno;
      [[maybe_unused]] ssize_t written = write(report[1], &error, sizeof error);
      _exit(127);
    }
    _exit(helper < 0 ? 1 : 0);
  }
  close(report[1]);
  if (middle < 0) {
    close(report[0]);
    return false;
  }
  int status = 0;
  while (waitpid(middle, &status, 0) < 0 && errno == EINTR) {
  }
  int error = 0;
  ssize_t got = 0;
  do {
    got = read(report[0], &error, sizeof error);
  } while (got < 0 && errno == EINTR);
  close(report[0]);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 && got == 0;
}

bool RecordingUrlOpener::Open(const std::string& url) {
  if (!IsOpenableUrl(url)) return false;
  opened.push_back(url);
  return true;
}

}  // namespace Engine
