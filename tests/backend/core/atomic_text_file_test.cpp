/*
 * Checks that a text file is replaced as a whole or not at all, and that its errors can be told
 * apart. The writer fills a neighbour file ending in .temp and renames it over the target, so a
 * failed write must leave the old content and no temporary. Failures are provoked with real files,
 * folders and a size limit on the process.
 */
#include "backend/core/atomic_text_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <fstream>

#include "tests/support/temp_dir.h"

namespace Tavrin::Core {
namespace {

void Put(const std::filesystem::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Caps the size of any file this process writes, so a write fails half-way like a full disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    // Exceeding the limit sends SIGXFSZ, which ends the process by default. Ignored, it lets the
    // write return an error instead.
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limit = previous_;
    // Lowering just the soft limit leaves the hard one in place, so the destructor can raise it
    // again.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousHandler_);
  }

 private:
  rlimit previous_{};
  void (*previousHandler_)(int) = nullptr;
};

TEST(AtomicTextFileTest, ReplacesTheWholeContentAndLeavesNoTemporaryFile) {
  TestSupport::TempDir dir;
  auto path = dir / "Config" / "RemoteConfig.json";
  WriteTextFileAtomically(path, "a much longer first content");
  // The shorter second text would leave a tail of the first if the old file were overwritten in
  // place.
  WriteTextFileAtomically(path, "short");
  EXPECT_EQ(ReadTextFile(path), "short");
  EXPECT_FALSE(std::filesystem::exists(path.string() + ".temp"));
}

TEST(AtomicTextFileTest, AWriteThatFailsHalfWayKeepsTheOldFileWhole) {
  TestSupport::TempDir dir;
  auto path = dir / "cache.json";
  Put(path, "old content");
  {
    // 4096 bytes against a limit of 8 fail after a partial write. The block ends the limit before
    // other files are written.
    FileSizeLimit limit(8);
    EXPECT_THROW(WriteTextFileAtomically(path, std::string(4096, 'x')), FileWriteError);
  }
  EXPECT_EQ(ReadTextFile(path), "old content");
  EXPECT_FALSE(std::filesystem::exists(path.string() + ".temp"));
}

TEST(AtomicTextFileTest, ALeftoverTemporaryFileFromACrashIsOverwritten) {
  TestSupport::TempDir dir;
  auto path = dir / "cache.json";
  Put(path.string() + ".temp", "half-written garbage from a crash that is longer than the new text");
  WriteTextFileAtomically(path, "new");
  EXPECT_EQ(ReadTextFile(path), "new");
}

TEST(AtomicTextFileTest, CreateAndReadErrorsAreToldApart) {
  TestSupport::TempDir dir;
  Put(dir / "plain-file", "x");
  EXPECT_THROW(WriteTextFileAtomically(dir / "plain-file" / "inside.json", "x"), FileCreateError);
  EXPECT_THROW(ReadTextFile(dir / "missing.json"), FileNotFoundError);
  // The path leads through a regular file, which counts as a failure to open and not as a missing
  // file.
  EXPECT_THROW(ReadTextFile(dir / "plain-file" / "inside.json"), FileOpenError);
  // Renaming over a folder fails after the temporary was written; the folder stays.
  std::filesystem::create_directories(dir / "folder" / "child");
  EXPECT_THROW(WriteTextFileAtomically(dir / "folder", "x"), FileWriteError);
  EXPECT_TRUE(std::filesystem::is_directory(dir / "folder" / "child"));
  EXPECT_FALSE(std::filesystem::exists(dir / "folder.temp"));
}

}  // namespace
}  // namespace Tavrin::Core
