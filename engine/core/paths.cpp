#include "engine/core/paths.h"

#include <cstdlib>
#include <system_error>

namespace Engine {

std::optional<std::string> GetEnvironment(const char* name) {
  const char* value = std::getenv(name);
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

  if (options.assetsOverride) {
    paths.assetsPath = *options.assetsOverride;
  } else {
    std::error_code ec;
    auto dir = options.executable.parent_path();
    for (auto candidate : {dir / "assets", dir / ".." / "share" / "lumivar" / "assets"}) {
      if (!dir.empty() && std::filesystem::is_directory(candidate, ec)) {
        paths.assetsPath = std::filesystem::weakly_canonical(candidate, ec);
        break;
      }
    }
    if (paths.assetsPath.empty()) paths.assetsPath = std::filesystem::path(LUMIVAR_SOURCE_DIR) / "assets";
  }
  return paths;
}

}  // namespace Engine
