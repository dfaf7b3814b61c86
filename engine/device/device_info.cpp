/*
 * Gathers the facts about the device and the application in the constructor and keeps them for the
 * object's life; the culture is looked up at each call. Options left empty are filled first,
 * because making an identifier calls the generator among them. A valid identifier in the file is
 * used as it is; otherwise a fresh one is made, and stored only when the file was missing or
 * damaged. The model comes from the product name file, with uname as the fallback.
 */
#include "engine/device/device_info.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/core/atomic_file.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/random.h"
#include "engine/device/culture.h"
#include "lumivar/build_settings.h"

namespace Engine {

namespace {

constexpr const char* IDENTIFIER_FILE = "device_id";

std::string Trim(std::string s) {
  auto notSpace = [](unsigned char c) { return !std::isspace(c); };
  s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpace));
  s.erase(std::find_if(s.rbegin(), s.rend(), notSpace).base(), s.end());
  return s;
}

std::string Hex(const unsigned char* bytes, std::size_t count) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < count; ++i) {
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 0xF];
  }
  return out;
}

}  // namespace

int BuildNumberFromVersion(const std::string& version) {
  int major = 0, minor = 0, patch = 0;
  char tail = 0;
  // The tail catches a character after the patch: "1.4.2b" gives four conversions and is rejected,
  // while "1.4" gives two and becomes 10400.
  int parsed = std::sscanf(version.c_str(), "%d.%d.%d%c", &major, &minor, &patch, &tail);
  // Minor and patch stop at 99 to keep the numbers distinct: 1.100.0 would come to 20000, the same
  // as 2.0.0.
  if (parsed < 2 || parsed > 3 || major < 0 || minor < 0 || minor > 99 || patch < 0 || patch > 99) return 0;
  return major * 10000 + minor * 100 + patch;
}

DesktopDeviceInfo::DesktopDeviceInfo(DesktopDeviceOptions options) : options_(std::move(options)) {
  if (!options_.getEnv) options_.getEnv = GetEnvironment;
  if (!options_.newIdentifier) options_.newIdentifier = RandomIdentifier;
  applicationIdentifier_ =
      options_.applicationIdentifier.empty() ? BuildSettings::APPLICATION_ID : options_.applicationIdentifier;
  version_ = options_.version.empty() ? BuildSettings::VERSION : options_.version;
  identifier_ = LoadOrCreateIdentifier();
  model_ = ReadModel();
}

bool DesktopDeviceInfo::IsValidIdentifier(const std::string& text) {
  return text.size() == 32 && std::all_of(text.begin(), text.end(), [](char c) {
           return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f');
         });
}

std::string DesktopDeviceInfo::RandomIdentifier() {
  unsigned char bytes[16] = {};
  std::ifstream urandom("/dev/urandom", std::ios::binary);
  // A failed or short read leads to the generator, which overwrites all sixteen bytes, so no
  // half-filled buffer is used.
  if (!urandom.read(reinterpret_cast<char*>(bytes), sizeof bytes)) {
    RandomGenerator generator = Random::CreateFresh();
    for (auto& b : bytes) b = static_cast<unsigned char>(generator.NextU32() & 0xFF);
  }
  return Hex(bytes, sizeof bytes);
}

// The identifier is the device's identity for the backend: a file that is there but cannot be
// read (permissions, a folder in its place, an I/O error) is kept untouched and this run uses
// an identifier of its own; only a file that reads as something other than an identifier is
// damaged and replaced.
std::string DesktopDeviceInfo::LoadOrCreateIdentifier() {
  const std::filesystem::path file = options_.dataFolder / IDENTIFIER_FILE;
  const auto makeFresh = [this] {
    std::string made = options_.newIdentifier();
    // A supplied generator may return text of the wrong form; it is replaced here, so that what is
    // stored passes the check at the next start.
    return IsValidIdentifier(made) ? made : RandomIdentifier();
  };
  struct stat info {};
  // ENOENT and ENOTDIR mean there is no file yet, which leads on to making one; other errors leave
  // open whether an identifier exists, so nothing is written.
  if (::stat(file.c_str(), &info) != 0 && errno != ENOENT && errno != ENOTDIR) {
    Log::Warning(
        "The device identifier in {} cannot be reached ({}); it is kept, and this run uses a "
        "temporary identifier",
        file.string(), std::strerror(errno));
    return makeFresh();
  }
  if (::stat(file.c_str(), &info) == 0) {
    constexpr std::size_t limit = 4096;
    std::string stored;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    bool readable = fd >= 0;
    if (readable) {
      char buffer[limit + 1];
      ssize_t n = 0;
      // The size check ends the loop once more than 4096 bytes are held, so a huge file is not
      // read to its end.
      while ((n = ::read(fd, buffer, sizeof buffer)) > 0 && stored.size() <= limit)
        stored.append(buffer, static_cast<std::size_t>(n));
      readable = n >= 0 || stored.size() > limit;
      ::close(fd);
    }
    if (!readable) {
      Log::Warning(
          "The device identifier in {} cannot be read ({}); it is kept, and this run uses a "
          "temporary identifier",
          file.string(), std::strerror(errno));
      return makeFresh();
    }
    stored = Trim(stored);
    if (IsValidIdentifier(stored)) return stored;
    Log::Warning("The stored device identifier is damaged; a new one is made");
  }
  const std::string fresh = makeFresh();
  if (!WriteFileAtomically(file, fresh + "\n"))
    Log::Warning("Could not store the device identifier in {}", file.string());
  return fresh;
}

std::string DesktopDeviceInfo::ReadModel() const {
  std::ifstream in(options_.productNameFile);
  std::string line;
  if (in && std::getline(in, line)) {
    line = Trim(line);
    // Some firmware leaves filler such as "To Be Filled By O.E.M." here, which names no real
    // model.
    bool placeholder = line.empty() || line.find("O.E.M.") != std::string::npos || line == "System Product Name";
    if (!placeholder) return line;
  }
  utsname names{};
  if (uname(&names) == 0) return std::string(names.sysname) + " " + names.machine;
  return "Desktop";
}

// The Engine:: prefix is needed: inside the class the plain name finds this method, which takes no
// argument.
std::string DesktopDeviceInfo::SystemCulture() const { return Engine::SystemCulture(options_.getEnv); }

}  // namespace Engine
