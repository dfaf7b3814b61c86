/*
 * Checks a typed key-value store in two forms, one held in memory and one kept in a SQLite file.
 * The file tests follow a common pattern: one instance writes, it goes out of scope or its process
 * is killed, and a second instance on the same path shows what reached the disk. Other tests harm
 * the file or its folder between the two openings and check whether the store is moved aside,
 * copied or left in place, and what is logged. Two tests fork, because they need lower privileges
 * or a violent death, and report to the parent through a pipe.
 */
#include "engine/core/sqlite_preferences.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>

#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {
using Engine::MemoryPreferences;
using Engine::SqlitePreferences;

TEST(MemoryPreferences, ReadsBackWithTheRightTypeAndDefaultsOtherwise) {
  MemoryPreferences prefs;
  prefs.SetInt("i", 42);
  prefs.SetFloat("f", 2.5);
  prefs.SetString("s", "text");
  EXPECT_EQ(prefs.GetInt("i"), 42);
  EXPECT_DOUBLE_EQ(prefs.GetFloat("f"), 2.5);
  EXPECT_EQ(prefs.GetString("s"), "text");
  // Another type's getter, like a missing key, yields the default.
  EXPECT_EQ(prefs.GetInt("s", 7), 7);
  EXPECT_EQ(prefs.GetString("i", "d"), "d");
  EXPECT_EQ(prefs.GetInt("missing", -1), -1);
  EXPECT_TRUE(prefs.HasKey("i"));
  prefs.DeleteKey("i");
  EXPECT_FALSE(prefs.HasKey("i"));
  prefs.DeleteAll();
  EXPECT_FALSE(prefs.HasKey("s"));
}

class SqlitePreferencesTest : public ::testing::Test {
 protected:
  TestSupport::TempDir dir;
  // Built from dir, so it must stay declared after it. Nothing here creates "nested", which leaves
  // the store to make its own parent folder.
  std::filesystem::path file = dir / "nested" / "prefs.sqlite";
};

TEST_F(SqlitePreferencesTest, SavedValuesSurviveReopening) {
  {
    SqlitePreferences prefs(file);
    prefs.SetInt("globalLevelId", 9);
    prefs.SetFloat("volume", 0.75);
    prefs.SetString("SavedLevel", R"({"UndoCount":3})");
    prefs.SetString("empty", "");
    prefs.Save();
    // Save must leave nothing queued. The values checked below then come from this flush and not
    // from the destructor.
    EXPECT_FALSE(prefs.HasPendingWrites());
  }
  SqlitePreferences reopened(file);
  EXPECT_EQ(reopened.GetInt("globalLevelId"), 9);
  EXPECT_DOUBLE_EQ(reopened.GetFloat("volume"), 0.75);
  EXPECT_EQ(reopened.GetString("SavedLevel"), R"({"UndoCount":3})");
  // GetString would return an empty string for a missing key as well, so only HasKey can tell a
  // stored empty value from none.
  EXPECT_TRUE(reopened.HasKey("empty"));
}

TEST_F(SqlitePreferencesTest, DeletesAndTypeChangesReachTheFile) {
  {
    SqlitePreferences prefs(file);
    prefs.SetInt("a", 1);
    prefs.SetInt("b", 2);
    prefs.SetInt("c", 3);
    prefs.Save();
    // The first Save has already put "a" and "b" in the file, so this second round must remove one
    // row and change the type of another, not just drop queued writes.
    prefs.DeleteKey("a");
    prefs.SetString("b", "now text");
    prefs.Save();
  }
  {
    SqlitePreferences prefs(file);
    EXPECT_FALSE(prefs.HasKey("a"));
    EXPECT_EQ(prefs.GetString("b"), "now text");
    EXPECT_EQ(prefs.GetInt("b", -1), -1);
    // "c" is still in the file from the first block. Setting "after" once everything is deleted
    // checks that the flush keeps this order: old rows go, the later write stays.
    prefs.DeleteAll();
    prefs.SetInt("after", 5);
    prefs.Save();
  }
  SqlitePreferences prefs(file);
  EXPECT_FALSE(prefs.HasKey("c"));
  EXPECT_EQ(prefs.GetInt("after"), 5);
}

// The temporary dies at the end of its statement without a Save, so its destructor is what has to
// write the value that the next instance reads.
TEST_F(SqlitePreferencesTest, DestructorCommitsUnsavedWrites) {
  { SqlitePreferences(file).SetInt("quit", 1); }
  EXPECT_EQ(SqlitePreferences(file).GetInt("quit"), 1);
}

// What the game finds at start, and what it must make of it: only SQLite's verdict of damage
// (or a zero-byte file, which SQLite would read as a fresh store) sets the file aside; an
// intact store that cannot be written is read and kept.
TEST_F(SqlitePreferencesTest, OnlyDamageSetsAStoreAsideAndAnIntactOneIsKeptReadOnly) {
  struct Case {
    const char* name;
    // Runs on a closed, healthy store, between the writing instance and the one under test.
    std::function<void(const std::filesystem::path&)> harm;
    bool movedAside;
    bool progressRead;
    bool canSave;
    const char* logged;
  };
  auto garbage = [](const std::filesystem::path& f) {
    std::ofstream(f, std::ios::trunc) << "this is not a database, just some bytes that look nothing like one";
  };
  auto zeroBytes = [](const std::filesystem::path& f) { std::ofstream(f, std::ios::trunc); };
  auto headerOnlyKept = [](const std::filesystem::path& f) {
    // Damage past the header: the first page survives, the table pages are overwritten.
    std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
    // Skips the first 4096 bytes and overwrites the next 8192, up to offset 12288. The header
    // still looks like SQLite, so the damage shows only when later pages are read.
    io.seekp(4096);
    io << std::string(8192, '\x5a');
  };
  // Puts a folder where SQLite would create its write-ahead log. The database file itself is
  // untouched, so it must count as intact but not writable.
  auto walBlocked = [](const std::filesystem::path& f) {
    auto wal = f;
    wal += "-wal";
    std::filesystem::create_directories(wal / "in-the-way");
  };
  const Case cases[] = {
      {"not a database", garbage, true, false, true, "damaged store (file is not a database) moved to"},
      {"zero bytes", zeroBytes, true, false, true, "damaged store (the file is empty (zero bytes)) moved to"},
      {"corrupt pages", headerOnlyKept, true, false, true, "moved to"},
      {"-wal path blocked", walBlocked, false, true, false, "cannot be written"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    TestSupport::TempDir caseDir;
    const auto store = caseDir / "prefs.sqlite";
    {
      SqlitePreferences prefs(store);
      prefs.SetInt("globalLevelId", 57);
      // 200 values of 100 characters make at least 20000 bytes, so the corrupt-pages case
      // overwrites pages in real use and does not merely extend a short file.
      for (int i = 0; i < 200; ++i) prefs.SetString("filler" + std::to_string(i), std::string(100, 'f'));
      prefs.Save();
    }
    test.harm(store);
    // Must exist before the store is opened, since the messages about damage are expected from the
    // opening itself.
    TestSupport::LogCapture log;
    SqlitePreferences prefs(store);
    EXPECT_EQ(prefs.DamagedCopy().has_value(), test.movedAside);
    if (prefs.DamagedCopy()) {
      EXPECT_TRUE(std::filesystem::exists(*prefs.DamagedCopy()));
    }
    // 57 is what was saved before the harm; 1 is the default passed here, which a fresh store
    // returns.
    EXPECT_EQ(prefs.GetInt("globalLevelId", 1), test.progressRead ? 57 : 1);
    EXPECT_EQ(!prefs.CannotSaveReason().has_value(), test.canSave);
    EXPECT_TRUE(log.Contains(test.logged)) << ::testing::PrintToString(log.Lines());
    if (!test.movedAside) {
      EXPECT_FALSE(log.Contains("starting with an empty store"));
      EXPECT_FALSE(std::filesystem::exists(caseDir / "prefs.sqlite.damaged"));
    }
    if (test.canSave) {
      prefs.SetInt("fresh", 1);
      prefs.Save();
      // Read through a second instance while the first is still open, so the value has to come
      // from the file and not from memory.
      EXPECT_EQ(SqlitePreferences(store).GetInt("fresh"), 1);
    } else {
      // Writing to a store that cannot save must not fail the caller; the loss is reported in the
      // log.
      prefs.SetInt("globalLevelId", 58);
      prefs.Save();
      EXPECT_TRUE(log.Contains("progress cannot be saved"));
    }
  }
}

// The same on a folder the game cannot write (run as an unprivileged user when the tests run
// as root, who may write anywhere): the progress is read, nothing is moved, and a damaged file
// that cannot be moved is reported so, not as moved.
TEST_F(SqlitePreferencesTest, OnAReadOnlyFolderTheProgressIsReadAndNothingIsMoved) {
  char pattern[] = "/tmp/lumivar-ro-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::filesystem::path folder = pattern;
  const auto intact = folder / "intact.sqlite";
  {
    SqlitePreferences prefs(intact);
    prefs.SetInt("globalLevelId", 57);
  }
  // Both files have to exist before the folder loses its write permission below.
  std::ofstream(folder / "garbage.sqlite") << "not a database at all, only text";
  std::filesystem::permissions(intact, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
  std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                                           std::filesystem::perms::group_read | std::filesystem::perms::group_exec |
                                           std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(report[0]);
    // The group is dropped first, because after setuid the process would no longer have the right
    // to change it. Exit code 2 lets the parent tell a failed drop from failed checks.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
    // A failed EXPECT in the child would never reach the parent's test result, so the findings are
    // gathered as text and sent through the pipe.
    std::string failures;
    {
      TestSupport::LogCapture log;
      SqlitePreferences prefs(intact);
      if (prefs.GetInt("globalLevelId", 1) != 57) failures += "progress not read; ";
      if (prefs.DamagedCopy()) failures += "an intact store was set aside; ";
      if (!prefs.CannotSaveReason()) failures += "no reason why saving is impossible; ";
      if (log.Contains("starting with an empty store")) failures += "logged a move; ";
    }
    {
      TestSupport::LogCapture log;
      SqlitePreferences prefs(folder / "garbage.sqlite");
      if (prefs.DamagedCopy()) failures += "claims a copy it could not make; ";
      if (log.Contains("starting with an empty store")) failures += "logged a move that failed; ";
      if (!log.Contains("could not be moved")) failures += "the failed move is not reported; ";
    }
    (void)!write(report[1], failures.data(), failures.size());
    // Leaves without running the exit handlers and destructors inherited from the test runner.
    // Failed checks still exit with 0, as they travel in the text.
    _exit(0);
  }
  // While the parent holds this end open, the read loop below would never see end of file and
  // would hang.
  close(report[1]);
  std::string failures;
  char buffer[512];
  // Drains the pipe before waitpid, so a long report cannot leave the child blocked on a full pipe
  // while the parent waits for it.
  for (ssize_t n; (n = read(report[0], buffer, sizeof buffer)) > 0;)
    failures.append(buffer, static_cast<std::size_t>(n));
  close(report[0]);
  int status = 0;
  waitpid(child, &status, 0);
  // Removing entries needs write permission on the folder. This and the clean-up come before the
  // ASSERT, which would return early and leave the folder behind.
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
  EXPECT_TRUE(std::filesystem::exists(intact));
  EXPECT_TRUE(std::filesystem::exists(folder / "garbage.sqlite"));
  std::filesystem::remove_all(folder);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the unprivileged child did not run";
  EXPECT_EQ(failures, "");
}

// A value of another type than the one read (a hand edit, a damaged write) is not read as a
// silent fresh start: it is logged and the store is copied aside before anything overwrites it.
TEST_F(SqlitePreferencesTest, AWrongTypedValueIsLoggedAndTheStoreKeptAsACopy) {
  {
    SqlitePreferences prefs(file);
    prefs.SetString("globalLevelId", "57");
  }
  TestSupport::LogCapture log;
  SqlitePreferences prefs(file);
  EXPECT_EQ(prefs.GetInt("globalLevelId", 1), 1);
  EXPECT_TRUE(log.Contains("'globalLevelId' holds another type than the integer read"));
  ASSERT_TRUE(prefs.DamagedCopy().has_value());
  // The copy still holds the original text "57", so the value can be recovered after the store
  // itself is overwritten.
  EXPECT_EQ(SqlitePreferences(*prefs.DamagedCopy()).GetString("globalLevelId"), "57");
  // Once per key, and a rewrite with the right type ends it.
  prefs.GetInt("globalLevelId", 1);
  auto lines = log.Lines();
  // Two reads of the same wrong-typed key have happened by now, yet only one warning may be there.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("the default is used") != std::string::npos; }),
            1);
  prefs.SetInt("globalLevelId", 3);
  EXPECT_EQ(prefs.GetInt("globalLevelId", 1), 3);
}

// A flush is durable: a process killed with SIGKILL right after it loses nothing flushed,
// and what it had not flushed is not half-written.
TEST_F(SqlitePreferencesTest, FlushedWritesSurviveSigkill) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    SqlitePreferences prefs(file);
    for (int i = 0; i < 50; ++i) prefs.SetInt("k" + std::to_string(i), i);
    prefs.SetString("SavedLevel", std::string(10000, 'x'));
    prefs.Save();
    // Written after Save and never flushed. The child stays in pause until it is killed, so no
    // destructor gets the chance to commit it.
    prefs.SetInt("unflushed", 1);
    char byte = 1;
    (void)!write(ready[1], &byte, 1);
    for (;;) pause();
  }
  // With this copy closed, a child that dies early makes the read return 0 and the ASSERT fail,
  // where it would otherwise block for ever.
  close(ready[1]);
  char byte = 0;
  // The byte is sent only after Save has returned, so the kill cannot land before the flush is
  // complete.
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  close(ready[0]);
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));

  SqlitePreferences prefs(file);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(prefs.GetInt("k" + std::to_string(i), -1), i);
  EXPECT_EQ(prefs.GetString("SavedLevel").size(), 10000u);
  EXPECT_FALSE(prefs.HasKey("unflushed"));
}

}  // namespace
