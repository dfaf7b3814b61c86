/*
 * Turns overrides, environment variables and the location of the running binary into the two
 * folders the program works with. ResolvePaths settles each folder separately, the first usable
 * choice winning, and asks BundledAssetsFolder to search the disk when no assets override is
 * given. No folder is created here, so the data path may not exist yet.
 */
#include "engine/core/paths.h"

#include <cstdlib>
#include <system_error>
#include <vector>

namespace Engine {

std::optional<std::string> GetEnvironment(const char* name) {
  const char* value = std::getenv(name);
  // A variable set to empty text counts as unset, so callers fall through to their next choice.
  if (!value || !*value) return std::nullopt;
  return std::string(value);
}

AppPaths ResolvePaths(const PathOptions& options) {
  auto env = options.getEnv ? options.getEnv : GetEnvironment;
  AppPaths paths;
  if (options.dataOverride) {
    paths.persistentDataPath = *options.dataOverride;
  } else if (auto xdg = env("XDG_DATA_HOME"); xdg && std::filesystem::path(*xdg).is_absolute()) {
    paths.persistentDataPath = std::filesystem::path(*xdg) / options.applicationId;
  } else if (auto home = env("HOME")) {
    paths.persistentDataPath = std::filesystem::path(*home) / ".local" / "share" / options.applicationId;
  } else {
    paths.persistentDataPath = std::filesystem::temp_directory_path() / options.applicationId;
  }

  paths.assetsPath = options.assetsOverride ? *options.assetsOverride : BundledAssetsFolder(options.executable);
  return paths;
}

std::filesystem::path BundledAssetsFolder(const std::filesystem::path& executable) {
  constexpr int LEVELS_UP = 4;
  std::error_code ec;
  std::filesystem::path dir = executable.parent_path();
  if (!dir.empty()) {
    std::vector<std::filesystem::path> candidates{dir / "assets"};
    for (int up = 1; up <= LEVELS_UP && !dir.empty(); ++up) {
      dir = dir.parent_path();
      candidates.push_back(dir / "share" / "lumivar" / "assets");
      // The root's parent is the root itself, so going on would repeat the same candidate. For
      // /usr/bin/lumivar the list is /usr/bin/assets, /usr/share/lumivar/assets and
      // /share/lumivar/assets.
      if (dir == dir.root_path()) break;
    }
    for (const auto& candidate : candidates) {
      // The levels mark a real assets folder, not a stray folder of that name.
      if (std::filesystem::is_directory(candidate / "levels", ec))
        return std::filesystem::weakly_canonical(candidate, ec);
    }
  }
#if LUMIVAR_DEVELOPMENT
  return std::filesystem::path(LUMIVAR_SOURCE_DIR) / "assets";
#else
  return {};
#endif
}

std::filesystem::path BundledAssetsFolder() {
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return BundledAssetsFolder(ec ? std::filesystem::path() : self);
}

}  // namespace Engine
