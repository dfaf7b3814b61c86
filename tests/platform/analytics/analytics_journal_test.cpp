/*
 * Checks that each appended event goes two ways: as one JSON line into a file in the given folder,
 * and into a list in memory that TakeUnread hands over and empties. The file carries on from run
 * to run, while the list belongs to one journal. The tests also cover a file that can't be written
 * and the limits on both.
 */
#include "platform/analytics/analytics_journal.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {

using Lumivar::AnalyticsJournal;

std::vector<std::string> FileLines(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(AnalyticsJournalTest, AppendsOneObjectALineWithParametersInOrder) {
  TestSupport::TempDir dir;
  {
    AnalyticsJournal journal(dir.Path());
    journal.Append("analytics", "game_stats", {{"level", std::string("31")}, {"time_spent", std::string("0")}});
    journal.Append("attribution", "monetization_ad_revenue", {{"revenue", 0.5}, {"level", std::int64_t{31}}});
  }
  AnalyticsJournal reopened(dir.Path());  // a second run appends
  reopened.Append("attribution", "push_opened", {});
  EXPECT_EQ(FileLines(dir / AnalyticsJournal::FILE_NAME),
            (std::vector<std::string>{
                R"({"service":"analytics","name":"game_stats","params":{"level":"31","time_spent":"0"}})",
                R"({"service":"attribution","name":"monetization_ad_revenue","params":{"revenue":0.5,"level":31}})",
                R"({"service":"attribution","name":"push_opened","params":{}})"}));
  // The file now holds three lines, but the unread list has just the event this journal appended
  // itself.
  EXPECT_EQ(reopened.TakeUnread().size(), 1u);
  EXPECT_TRUE(reopened.TakeUnread().empty());
}

TEST(AnalyticsJournalTest, UnwritableFileIsReportedOnceAndEventsStayInMemory) {
  TestSupport::TempDir dir;
  // Opening a folder for writing fails, whatever rights the test runs with.
  std::filesystem::create_directories(dir / AnalyticsJournal::FILE_NAME);  // a folder where the file should be
  TestSupport::LogCapture log;
  AnalyticsJournal journal(dir.Path());
  journal.Append("analytics", "a", {});
  journal.Append("analytics", "b", {});
  auto lines = log.Lines();
  EXPECT_EQ(std::count_if(
                lines.begin(), lines.end(),
                [](const std::string& l) { return l.find("Analytics journal: cannot write") != std::string::npos; }),
            1);
  EXPECT_EQ(journal.TakeUnread().size(), 2u);
}

TEST(AnalyticsJournalTest, BigFileIsMovedAsideAndUnreadEventsAreBounded) {
  TestSupport::TempDir dir;
  {
    std::ofstream big(dir / AnalyticsJournal::FILE_NAME);
    // 101 bytes with the line end, over the limit of 64.
    big << std::string(100, 'x') << "\n";
  }
  AnalyticsJournal journal(dir.Path(), {.rotateBytes = 64, .maxUnread = 3});
  for (const char* name : {"a", "b", "c", "d", "e"}) journal.Append("analytics", name, {});
  EXPECT_EQ(FileLines(dir.Path() / "analytics.jsonl.1").size(), 1u);
  // Five lines of 47 bytes make 235, also over 64, yet they stay together: the limit applies to
  // the file found at the start, not to each append.
  EXPECT_EQ(FileLines(dir / AnalyticsJournal::FILE_NAME).size(), 5u);
  auto unread = journal.TakeUnread();
  ASSERT_EQ(unread.size(), 3u);
  // With room for three, a and b gave way to d and e. They count as dropped, while Count still
  // includes them.
  EXPECT_EQ(unread.front().name, "c");
  EXPECT_EQ(journal.DroppedUnread(), 2u);
  EXPECT_EQ(journal.Count(), 5u);
}

}  // namespace
