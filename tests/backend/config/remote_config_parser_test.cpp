/*
 * Feeds literal JSON text to the parser and checks the returned map or the exception. Unusable
 * elements are skipped, while text that is no complete array, or an element lacking its key or
 * value, fails the whole parse. Number types are checked too, because typed lookups depend on
 * them.
 */
#include "backend/config/remote_config_parser.h"

#include <gtest/gtest.h>

namespace Tavrin::RemoteConfig {
namespace {

TEST(RemoteConfigParserTest, SkipsWhatItCannotUseAndKeepsTheLaterOfTwoEqualKeys) {
  ConfigData data = ParseRemoteConfig(R"([
    {"key": "undo", "value": 3},
    7, "text", null, [1],
    {"key": 12, "value": "numeric key"},
    {"key": "gone", "value": null},
    {"key": "undo", "value": 5},
    {"key": "ratio", "value": 0.5, "extra": true}
  ])");
  // The numeric key, the null value and the four non-objects add nothing, and the second undo
  // replaces 3 with 5.
  EXPECT_EQ(data.size(), 2u);
  EXPECT_EQ(data.at("undo"), 5);
  EXPECT_TRUE(data.at("ratio").is_number_float());
  EXPECT_FALSE(data.contains("gone"));
}

TEST(RemoteConfigParserTest, FailsOnTextThatIsNotAnArrayOrAnElementWithoutKeyOrValue) {
  // The last two texts begin with a good element, so what was read before an error is not
  // returned.
  const char* failing[] = {
      "",
      "not json",
      "{\"key\": \"a\", \"value\": 1}",
      "null",
      "[{\"key\": \"a\"}]",
      "[{\"value\": 1}]",
      "[{\"key\": \"a\", \"value\": 1}, {\"key\": \"b\"}]",
      "[{\"key\": \"a\", \"value\": 1}",
  };
  for (const char* text : failing) {
    EXPECT_THROW(ParseRemoteConfig(text), RemoteConfigParseError) << text;
  }
  EXPECT_TRUE(ParseRemoteConfig("[]").empty());
}

TEST(RemoteConfigParserTest, IntegersStayIntegersAndOtherNumbersAreDoubles) {
  ConfigData data = ParseRemoteConfig(
      R"([{"key": "i", "value": 5}, {"key": "d", "value": 5.0}, {"key": "e", "value": 5e0},
          {"key": "big", "value": 9000000000}, {"key": "neg", "value": -9000000000}])");
  EXPECT_TRUE(data.at("i").is_number_integer());
  EXPECT_TRUE(data.at("d").is_number_float());
  EXPECT_TRUE(data.at("e").is_number_float());
  // 9000000000 does not fit in 32 bits, so a narrowing parser would fail here.
  EXPECT_EQ(data.at("big").get<std::int64_t>(), 9000000000);
  EXPECT_EQ(data.at("neg").get<std::int64_t>(), -9000000000);
}

}  // namespace
}  // namespace Tavrin::RemoteConfig
