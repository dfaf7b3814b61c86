#include "engine/core/paths.h"

#include <gtest/gtest.h>

#include <map>

#include "tests/support/temp_dir.h"

namespace {

TEST(Paths, PersistentDataFolderFollowsXdgThenHomeUnlessOverridden) {
  struct Case {
    std::map<std::string, std::string> env;
    std::optional<std::filesystem::path> dataOverride;
    std::filesystem::path expected;
  } cases[] = {
      {{{"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/p"}}, std::nullopt, "/xdg/app.id"},
      {{{"HOME", "/home/p"}}, std::nullopt, "/home/p/.local/share/app.id"},
      {{{"XDG_DATA_HOME", "relative"}, {"HOME", "/home/p"}}, std::nullopt, "/home/p/.local/share/app.id"},
      {{{"XDG_DATA_HOME", "/xdg"}}, std::filesystem::path("/custom"), "/custom"},
  };
  for (const auto& c : cases) {
    Engine::PathOptions options;
    options.applicationId = "app.id";
    options.dataOverride = c.dataOverride;
    options.getEnv = [&](const char* name) -> std::optional<std::string> {
      auto it = c.env.find(name);
      if (it == c.env.end()) return std::nullopt;
      return it->second;
    };
    EXPECT_EQ(Engine::ResolvePaths(options).persistentDataPath, c.expected);
  }
}

TEST(Paths, AssetsNextToTheBinaryWinOverTheSourceTree) {
  TestSupport::TempDir dir;
  std::filesystem::create_directories(dir / "bin" / "assets");
  Engine::PathOptions options;
  options.applicationId = "app.id";
  options.executable = dir / "bin" / "lumivar";
  options.getEnv = [](const char*) { return std::optional<std::string>(); };
  EXPECT_EQ(Engine::ResolvePaths(options).assetsPath, std::filesystem::weakly_canonical(dir / "bin" / "assets"));
  options.executable = dir / "elsewhere" / "lumivar";
  EXPECT_EQ(Engine::ResolvePaths(options).assetsPath, std::filesystem::path(LUMIVAR_SOURCE_DIR) / "assets");
}

}  // namespace
