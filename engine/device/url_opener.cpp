#include "engine/device/url_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <thread>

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

bool DesktopUrlOpener::Spawn(const std::vector<std::string>& argv) {
  if (argv.empty()) return false;
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
  // The helper may outlive a frame; reap it without blocking the loop.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}

bool RecordingUrlOpener::Open(const std::string& url) {
  if (!IsOpenableUrl(url)) return false;
  opened.push_back(url);
  return true;
}

}  // namespace Engine
