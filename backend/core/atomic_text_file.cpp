/*
 * Replaces text files through POSIX calls and reads them back through a stream. A write goes
 * through a temporary sibling in a fixed order: write, flush, close, rename, then flush the
 * folder. Descriptor closes its file on every way out, and a failure up to the rename removes the
 * temporary file and rethrows.
 */
#include "backend/core/atomic_text_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

namespace Tavrin::Core {
namespace {

std::string Describe(const std::string& what, const std::filesystem::path& path, int error) {
  return what + " " + path.string() + ": " + std::strerror(error);
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() { Close(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }
  // Resets fd_ even when close fails, so a second call, from the catch block or the destructor,
  // returns 0 and cannot close a number the system has since reused.
  int Close() {
    int result = 0;
    if (fd_ >= 0) result = ::close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

void WriteAll(int fd, std::string_view text, const std::filesystem::path& path) {
  // One write may take only part of the text: of 10 bytes, a return of 4 leaves 6 for the next
  // round. EINTR retries the same bytes.
  while (!text.empty()) {
    ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      throw FileWriteError(Describe("Cannot write", path, errno));
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace

void WriteTextFileAtomically(const std::filesystem::path& path, std::string_view text) {
  std::filesystem::path folder = path.parent_path();
  // A bare file name has an empty parent, which means the current directory, so there is nothing
  // to create.
  if (!folder.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) throw FileCreateError("Cannot create " + folder.string() + ": " + ec.message());
  }
  std::filesystem::path temporary = path;
  // Appended, not swapped for the extension: "a.json" becomes "a.json.temp". Staying in the same
  // folder lets rename replace the target in one step.
  temporary += ".temp";
  Descriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (file.Get() < 0) throw FileCreateError(Describe("Cannot create", temporary, errno));
  try {
    WriteAll(file.Get(), text, temporary);
    // Must precede the rename, or a crash could leave the final name pointing at content that
    // never reached the disk.
    if (::fsync(file.Get()) != 0) throw FileWriteError(Describe("Cannot flush", temporary, errno));
    if (file.Close() != 0) throw FileWriteError(Describe("Cannot close", temporary, errno));
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
      throw FileWriteError(Describe("Cannot replace", path, errno));
    }
  } catch (...) {
    file.Close();
    std::error_code ignored;
    // The error_code overload does not throw on a failed removal, so the original error is the one
    // rethrown.
    std::filesystem::remove(temporary, ignored);
    throw;
  }
  // The rename is only durable once the folder's entry is on disk.
  Descriptor directory(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.Get() >= 0) ::fsync(directory.Get());
}

std::string ReadTextFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    int error = errno;
    if (error == ENOENT) throw FileNotFoundError(Describe("Cannot find", path, error));
    throw FileOpenError(Describe("Cannot open", path, error));
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw std::runtime_error("Cannot read " + path.string());
  return text;
}

}  // namespace Tavrin::Core
