// Crash-safe replacement of a small text file: the new content goes to "<path>.temp" in the same
// folder, is flushed to disk, renamed over the old file, and the folder is flushed. A reader
// therefore finds either the old content or the new one, never a truncated mix.
//
// Contract:
// - The folder is created when missing.
// - Failing to create the temporary file throws FileCreateError; any later failure (writing,
//   flushing, renaming) throws FileWriteError. Either way the old file is untouched and the
//   temporary file is removed.
// - The whole text is written as is (no newline translation).
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Tavrin::Core {

class FileCreateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class FileWriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

void WriteTextFileAtomically(const std::filesystem::path& path, std::string_view text);

// The whole file as text. A file that cannot be opened throws FileOpenError (FileNotFoundError
// when it is missing); a failure while reading an opened file throws std::runtime_error.
class FileOpenError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
class FileNotFoundError : public FileOpenError {
 public:
  using FileOpenError::FileOpenError;
};
std::string ReadTextFile(const std::filesystem::path& path);

}  // namespace Tavrin::Core
