#include "engine/core/sqlite_preferences.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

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
    EXPECT_FALSE(prefs.HasPendingWrites());
  }
  SqlitePreferences reopened(file);
  EXPECT_EQ(reopened.GetInt("globalLevelId"), 9);
  EXPECT_DOUBLE_EQ(reopened.GetFloat("volume"), 0.75);
  EXPECT_EQ(reopened.GetString("SavedLevel"), R"({"UndoCount":3})");
  EXPECT_TRUE(reopened.HasKey("empty"));
}

TEST_F(SqlitePreferencesTest, DeletesAndTypeChangesReachTheFile) {
  {
    SqlitePreferences prefs(file);
    prefs.SetInt("a", 1);
    prefs.SetInt("b", 2);
    prefs.SetInt("c", 3);
    prefs.Save();
    prefs.DeleteKey("a");
    prefs.SetString("b", "now text");
    prefs.Save();
  }
  {
    SqlitePreferences prefs(file);
    EXPECT_FALSE(prefs.HasKey("a"));
    EXPECT_EQ(prefs.GetString("b"), "now text");
    EXPECT_EQ(prefs.GetInt("b", -1), -1);
    prefs.DeleteAll();
    prefs.SetInt("after", 5);
    prefs.Save();
  }
  SqlitePreferences prefs(file);
  EXPECT_FALSE(prefs.HasKey("c"));
  EXPECT_EQ(prefs.GetInt("after"), 5);
}

TEST_F(SqlitePreferencesTest, DestructorCommitsUnsavedWrites) {
  { SqlitePreferences(file).SetInt("quit", 1); }
  EXPECT_EQ(SqlitePreferences(file).GetInt("quit"), 1);
}

TEST_F(SqlitePreferencesTest, DamagedFileIsMovedAsideAndTheStoreStartsEmpty) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << "this is not a database, just some bytes that look nothing like one";
  TestSupport::LogCapture log;
  SqlitePreferences prefs(file);
  ASSERT_TRUE(prefs.DamagedCopy().has_value());
  EXPECT_TRUE(std::filesystem::exists(*prefs.DamagedCopy()));
  EXPECT_TRUE(log.Contains("damaged store moved"));
  prefs.SetInt("fresh", 1);
  prefs.Save();
  EXPECT_EQ(SqlitePreferences(file).GetInt("fresh"), 1);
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
    prefs.SetInt("unflushed", 1);
    char byte = 1;
    (void)!write(ready[1], &byte, 1);
    for (;;) pause();
  }
  close(ready[1]);
  char byte = 0;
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
