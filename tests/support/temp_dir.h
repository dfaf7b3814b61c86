// A fresh folder per test, removed afterwards.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace TestSupport {

// Creates a uniquely named folder under the system temporary path or the configured base, and
// deletes the whole tree on destruction.
class TempDir {
 public:
  TempDir() {
    std::filesystem::path base = std::filesystem::temp_directory_path();
    if (const char* configured = std::getenv("LUMIVAR_TEST_TMP")) base = configured;
    std::filesystem::create_directories(base);
    // mkdtemp replaces the six X characters in place, so the buffer must be writable and
    // afterwards holds the real path.
    std::string pattern = (base / "lumivar-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDir() {
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace TestSupport
