// Where the game keeps its files: the persistent data folder (saved progress, caches) and the
// read-only assets folder (levels, texts, art, sounds).
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace Engine {

struct AppPaths {
  std::filesystem::path persistentDataPath;
  std::filesystem::path assetsPath;
};

struct PathOptions {
  std::string applicationId;
  std::optional<std::filesystem::path> dataOverride;    // --data-dir
  std::optional<std::filesystem::path> assetsOverride;  // --assets-dir
  std::filesystem::path executable;                     // the running binary, to find installed assets
  // Environment lookup; tests inject their own.
  std::function<std::optional<std::string>(const char*)> getEnv;
};

// $XDG_DATA_HOME/<id> (default ~/.local/share/<id>) unless overridden; assets next to the
// binary ("assets" or "../share/lumivar/assets"), else the source tree's.
AppPaths ResolvePaths(const PathOptions& options);

std::optional<std::string> GetEnvironment(const char* name);

}  // namespace Engine
