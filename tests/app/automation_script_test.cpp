#include "app/automation/script.h"

#include <gtest/gtest.h>

#include "app/automation/script_runner.h"
#include "tests/support/civil_time.h"

namespace {
using namespace Lumivar::Automation;

TEST(AutomationScript, OneCommandPerLineWithCommentsAndBlankLinesSkipped) {
  const auto commands = ParseScript("# a player's first minute\n\nwait 1.5\n  tap   flask 2  # the third flask\r\ndump");
  ASSERT_EQ(commands.size(), 3u);
  EXPECT_EQ(commands[0].line, 3);
  EXPECT_EQ(commands[0].name, "wait");
  EXPECT_EQ(commands[0].args, (std::vector<std::string>{"1.5"}));
  EXPECT_EQ(commands[1].line, 4);
  EXPECT_EQ(commands[1].args, (std::vector<std::string>{"flask", "2"}));
  EXPECT_EQ(commands[2].line, 5);
  EXPECT_EQ(commands[2].name, "dump");
  EXPECT_TRUE(ParseScript("").empty());
  EXPECT_TRUE(ParseScript("\n\n# only a comment\n").empty());
}

TEST(AutomationScript, LocalDateTimesAreStrict) {
  EXPECT_EQ(ParseLocalDateTime("2026-12-23T23:59:00"), TestSupport::At(2026, 12, 23, 23, 59));
  for (const char* bad : {"", "2026-12-23", "2026-12-23 10:00:00", "2026-13-01T00:00:00", "2026-02-30T00:00:00",
                          "2026-12-23T24:00:00", "2026-12-23T10:00:00Z", "soon"}) {
    EXPECT_FALSE(ParseLocalDateTime(bad)) << bad;
  }
}

TEST(AutomationScript, EveryNamedControlHasAPlaceInTheScene) {
  for (const auto& [name, path] : ControlPaths()) {
    EXPECT_FALSE(name.empty());
    EXPECT_FALSE(path.empty()) << name;
    EXPECT_NE(path.front(), '/') << name;
  }
}

}  // namespace
