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

// $XDG_DATA_HOME/<id> (default ~/.local/share/<id>) unless overridden; assets from
// BundledAssetsFolder(options.executable) unless overridden.
AppPaths ResolvePaths(const PathOptions& options);

// The assets that travel with a binary: "assets" beside it, or "share/lumivar/assets" in its
// parent folder or one of the few above it — the installed tree (/usr/bin/lumivar with
// /usr/share/lumivar/assets) and the build tree, which stages the same layout (its programs
// and tests sit one to four folders below it). Only development builds fall back to the
// source tree; empty when nothing is found.
std::filesystem::path BundledAssetsFolder(const std::filesystem::path& executable);
// The same for the running process (/proc/self/exe).
std::filesystem::path BundledAssetsFolder();

std::optional<std::string> GetEnvironment(const char* name);

}  // namespace Engine
