/*
 * Checks the static game configuration and the development log. Config and KittyConfig are
 * process-wide state, so a test that changes them has to put them back with ResetToDefaults. The
 * log test works in both kinds of build, choosing its expectation by DevLog::Enabled.
 */
#include "flow/config/config.h"

#include <gtest/gtest.h>

#include <regex>

#include "flow/config/kitty_config.h"
#include "flow/devlog/dev_log.h"
#include "tests/support/log_capture.h"

namespace {
using Lumivar::Config;

TEST(Config, ForceUpdateReachesListenersAndIsHarmlessWithoutThem) {
  Config::ForceUpdate();  // no listener: nothing happens
  int calls = 0;
  // The listener lives as long as this subscription object does.
  auto sub = Config::OnUpdated.Attach([&] { ++calls; });
  Config::ForceUpdate();
  EXPECT_EQ(calls, 1);
}

TEST(Config, ResetRestoresTheStartUpDefaults) {
  Config::DEFAULT_UNDO_COUNT = 5;
  Lumivar::KittyConfig::StartShowingKittyLevelNumber = 3;
  // One call restores both classes. Each keeps its own NotificationsAdditionHours, 21 here and 18
  // for the kitty game, so the two must not be mixed up.
  Config::ResetToDefaults();
  EXPECT_EQ(Config::DEFAULT_UNDO_COUNT, 3);
  EXPECT_EQ(Config::NotificationsAdditionHours, 21);
  EXPECT_EQ(Lumivar::KittyConfig::StartShowingKittyLevelNumber, 12);
  EXPECT_EQ(Lumivar::KittyConfig::NotificationsAdditionHours, 18);
}

// The configured values must keep the form their consumers expect, whatever was configured.
TEST(Config, ConfiguredValuesHaveTheirStatedForm) {
  struct Case {
    const std::string& value;
    const char* pattern;
  } cases[] = {
      {Config::QUOR_AUTHORIZATION_TOKEN, "[A-Za-z0-9]{60}"},
      {Config::AD_SDK_KEY, "[A-Za-z0-9-]{86}"},
      {Config::INTERSTITIAL_AD_UNIT_ID, "[0-9a-fA-F]{16}"},
      {Config::REWARDED_AD_UNIT_ID, "[0-9a-fA-F]{16}"},
      {Config::BANNER_AD_UNIT_ID, "[0-9a-fA-F]{16}"},
      {Config::ATTRIBUTION_APP_TOKEN, "[a-z0-9]{12}"},
      {Config::FEEDBACK_URL, R"(mailto:[^?]+\?subject=%5B[^%]+%5D%3A%20Support&body=.+)"},
      {Config::PRIVACY_POLICY_URL, "https://.+"},
  };
  // regex_match has to cover the whole string, so the lengths in the patterns are exact. A failure
  // prints the pattern and not the configured value.
  for (const auto& c : cases) EXPECT_TRUE(std::regex_match(c.value, std::regex(c.pattern))) << c.pattern;
}

TEST(DevLog, EveryCategoryIsSilentInReleaseAndTaggedInDevelopment) {
  using Lumivar::DebugLogType;
  // Has to exist before the first log call, since the checks below count the captured lines.
  TestSupport::LogCapture log;
  // Listed by hand: a category added here also changes the factor 7 in the line count below.
  const DebugLogType all[] = {DebugLogType::Game,
                              DebugLogType::Config,
                              DebugLogType::Ads,
                              DebugLogType::Analytics,
                              DebugLogType::QUOR,
                              DebugLogType::Setup,
                              DebugLogType::LevelsController};
  for (auto type : all) {
    Lumivar::DevLog::Log(type, "info");
    Lumivar::DevLog::LogWarning(type, "warning");
    Lumivar::DevLog::LogError(type, "error");
    Lumivar::DevLog::Logf(type, "formatted {}", 1);
  }
  Lumivar::DevLog::Log("plain");
  if constexpr (Lumivar::DevLog::Enabled) {
    // Seven categories with four calls each, plus the one line without a category, make 29.
    EXPECT_EQ(log.Lines().size(), 7u * 4u + 1u);
    EXPECT_TRUE(log.Contains("[LevelsController] formatted 1"));
  } else {
    EXPECT_TRUE(log.Lines().empty());
  }
}

}  // namespace
