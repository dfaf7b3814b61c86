/*
 * Checks which data and assets folders ResolvePaths picks from a PathOptions. Each test walks a
 * table of cases and replaces the environment through getEnv, so the variables of the machine
 * running it have no effect. The data folder cases only compare paths, while the assets cases
 * build real folders in a temporary directory, since the choice depends on what is on disk.
 */
#include "engine/core/paths.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

// A relative XDG_DATA_HOME counts as unset and falls through to HOME. An override is used exactly
// as given, without the application id that the other results end in.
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
      // An unset variable is reported as nullopt, which keeps it distinct from one set to an empty
      // string.
      if (it == c.env.end()) return std::nullopt;
      return it->second;
    };
    EXPECT_EQ(Engine::ResolvePaths(options).persistentDataPath, c.expected);
  }
}

// Assets travel with the binary: beside it, in the installed tree, or in the build tree that
// stages the installed layout; a folder without levels is not an assets folder.
TEST(Paths, AssetsAreFoundRelativeToTheBinary) {
  // The first case makes two valid folders, which pins the order: the one beside the binary wins
  // over the shared one.
  struct Case {
    const char* what;
    std::vector<const char*> assetFolders;  // made under the temporary folder, each with levels
    std::vector<const char*> emptyFolders;  // made without levels
    const char* executable;
    const char* expected;  // relative to the temporary folder; nullptr: the source tree's
  } cases[] = {
      {"beside the binary", {"bin/assets", "share/lumivar/assets"}, {}, "bin/lumivar", "bin/assets"},
      {"installed: /usr/bin and /usr/share",
       {"usr/share/lumivar/assets"},
       {},
       "usr/bin/lumivar",
       "usr/share/lumivar/assets"},
      {"a test four folders below the build tree",
       {"build/share/lumivar/assets"},
       {},
       "build/tests/engine/core/test",
       "build/share/lumivar/assets"},
      {"an empty assets folder is skipped",
       {"usr/share/lumivar/assets"},
       {"usr/bin/assets"},
       "usr/bin/lumivar",
       "usr/share/lumivar/assets"},
      {"nothing near the binary: the source tree (development builds)",
       {},
       {"a/b/c/d/e/assets"},
       "a/b/c/d/e/lumivar",
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new directory for each case, so folders made for one cannot satisfy the next.
    TestSupport::TempDir dir;
    for (const char* folder : c.assetFolders) std::filesystem::create_directories(dir / folder / "levels");
    for (const char* folder : c.emptyFolders) std::filesystem::create_directories(dir / folder);
    Engine::PathOptions options;
    options.applicationId = "app.id";
    // The binary itself is never created; only its path matters to the search.
    options.executable = dir / c.executable;
    options.getEnv = [](const char*) { return std::optional<std::string>(); };
    // Resolves symbolic links, as the temporary directory may be reached through one and the paths
    // are compared as written.
    const auto expected = c.expected ? std::filesystem::weakly_canonical(dir / c.expected)
                                     : std::filesystem::path(LUMIVAR_SOURCE_DIR) / "assets";
    EXPECT_EQ(Engine::ResolvePaths(options).assetsPath, expected);
    // This folder does not exist, so the check also shows that an override is taken without
    // looking for levels in it.
    options.assetsOverride = dir / "chosen";
    EXPECT_EQ(Engine::ResolvePaths(options).assetsPath, dir / "chosen") << "--assets-dir wins";
  }
}

}  // namespace
