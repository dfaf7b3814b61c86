#include "app/automation/script.h"

#include <gtest/gtest.h>

#include "app/automation/script_runner.h"
#include "app/game_content.h"
#include "puzzle/level_provider.h"
#include "tests/app/game_fixture.h"
#include "tests/support/civil_time.h"

namespace {
using namespace Lumivar::Automation;

TEST(AutomationScript, OneCommandPerLineWithCommentsAndBlankLinesSkipped) {
  const auto commands =
      ParseScript("# a player's first minute\n\nwait 1.5\n  tap   flask 2  # the third flask\r\ndump");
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
  // The clock's range: past its edges a date would wrap into another one.
  Engine::ManualWallClock clock;
  clock.SetZone(std::chrono::hours(-14));
  std::string error;
  EXPECT_TRUE(LocalDateTimeToUtc("2261-12-31T23:59:59", clock, error)) << error;
  EXPECT_TRUE(LocalDateTimeToUtc("1678-01-01T00:00:00", clock, error)) << error;
  for (const char* outside :
       {"9999-12-31T23:59:59", "2262-01-01T00:00:00", "1677-12-31T23:59:59", "0001-01-01T00:00:00"}) {
    EXPECT_FALSE(LocalDateTimeToUtc(outside, clock, error)) << outside;
    EXPECT_NE(error.find("outside the dates the clock holds (1678-01-01 to 2261-12-31)"), std::string::npos) << error;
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

namespace Lumivar::TestGame {
namespace {

// Serves the shipped levels but fails the way a reader of outside data can (a level that
// cannot be read, a reader that gives up) from one index on.
class FailingLevels : public DefaultLevelProvider {
 public:
  FailingLevels(const DefaultLevelProvider& levels, int failFrom) : DefaultLevelProvider(levels), failFrom_(failFrom) {}
  std::vector<FlaskData> GetLevelByIndex(int index) const override {
    if (index >= failFrom_) throw std::runtime_error("level " + std::to_string(index) + " cannot be read");
    return DefaultLevelProvider::GetLevelByIndex(index);
  }

 private:
  int failFrom_;
};

class ScriptFailuresTest : public GameFixture {};

// What the game refuses while a command runs ends the script at that command's line, as a
// ScriptError, never as an exception out of the runner (which aborted the process).
TEST_F(ScriptFailuresTest, ACommandTheGameRefusesNamesItsLine) {
  content = LoadGameContent(LUMIVAR_ASSETS_DIR);
  content.standartLevels = std::make_shared<FailingLevels>(*content.standartLevels, 5);
  Start();
  try {
    Play("wait 0.5\ngoto 30");
    FAIL() << "the goto to a level that cannot be read went through";
  } catch (const Automation::ScriptError& e) {
    EXPECT_EQ(e.Line(), 2);
    EXPECT_NE(std::string(e.what()).find("line 2: 'goto' failed: level 27 cannot be read"), std::string::npos)
        << e.what();
  }
}

}  // namespace
}  // namespace Lumivar::TestGame
