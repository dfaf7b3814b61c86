/*
 * Runs ProxyChoice::For over a table of environments, base addresses and flag values, and checks
 * the proxy it picks or that it picks none. Each environment is a map served through a lookup
 * function, so the variables of the machine running the tests play no part. Bypasses is checked on
 * its own, one entry against one host.
 */
#include "backend/networking/proxy_choice.h"

#include <gtest/gtest.h>

#include <map>

namespace Tavrin::Networking {
namespace {

TEST(ProxyChoiceTest, ChoosesFromTheEnvironmentOnlyWithTheWorkaroundFlag) {
  struct Case {
    const char* name;
    bool flag;
    std::map<std::string, std::string> environment;
    std::string base;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"flag clear ignores the environment",
       false,
       {{"https_proxy", "http://proxy:3128"}},
       "https://api.example/",
       std::nullopt},
      {"https proxy", true, {{"https_proxy", "http://proxy:3128"}}, "https://api.example/", "http://proxy:3128"},
      {"http proxy for http",
       true,
       {{"http_proxy", "http://p:1"}, {"https_proxy", "http://q:2"}},
       "http://a.example/",
       "http://p:1"},
      {"no proxy at all", true, {}, "https://api.example/", std::nullopt},
      {"bypassed by domain",
       true,
       {{"https_proxy", "http://p:1"}, {"no_proxy", "localhost,.example"}},
       "https://api.example/",
       std::nullopt},
      {"bypassed by star",
       true,
       {{"https_proxy", "http://p:1"}, {"NO_PROXY", "*"}},
       "https://api.example/",
       std::nullopt},
      {"other domain not bypassed",
       true,
       {{"https_proxy", "http://p:1"}, {"no_proxy", "other.example"}},
       "https://api.example/",
       "http://p:1"},
  };
  for (const auto& c : cases) {
    // A name missing from the map comes back as nullopt, like an unset variable. The map is case
    // sensitive, so the rows with no_proxy and NO_PROXY exercise two separate spellings.
    EnvironmentLookup lookup = [&c](const char* name) -> std::optional<std::string> {
      auto found = c.environment.find(name);
      if (found == c.environment.end()) return std::nullopt;
      return found->second;
    };
    EXPECT_EQ(ProxyChoice::For(c.base, c.flag, lookup), c.expected) << c.name;
  }
}

TEST(ProxyChoiceTest, BypassMatchesWholeLabelsOnly) {
  // The entry has to start at a dot: "api.example.com" ends in ".example.com", while in
  // "badexample.com" the letter d stands before it.
  EXPECT_TRUE(ProxyChoice::Bypasses("example.com", "api.example.com"));
  EXPECT_FALSE(ProxyChoice::Bypasses("example.com", "badexample.com"));
  EXPECT_TRUE(ProxyChoice::Bypasses(" 127.0.0.1 ", "127.0.0.1"));
}

}  // namespace
}  // namespace Tavrin::Networking
