/*
 * Answers the native bridge on a desktop from values set at construction and from files on disk.
 * The default constructor takes the data folder from the engine and the system text from uname,
 * then delegates to the two-argument constructor. Both asset readers go through ReadWholeFile, so
 * they treat the name as a disk path and fail in the same way.
 */
#include "backend/core/shim_editor.h"

#include <sys/utsname.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/core/paths.h"
#include "lumivar/build_settings.h"

namespace Tavrin::Native {

ShimEditor::ShimEditor(std::filesystem::path persistentDataPath, std::string operatingSystem)
    : _persistentDataPath(std::move(persistentDataPath)), _operatingSystem(std::move(operatingSystem)) {}

ShimEditor::ShimEditor(std::filesystem::path persistentDataPath, std::string operatingSystem, std::string regionCode)
    : ShimEditor(std::move(persistentDataPath), std::move(operatingSystem)) {
  // Runs after the delegated constructor has finished, so it replaces the header's default "en",
  // even when the argument is empty.
  _regionCode = std::move(regionCode);
}

namespace {
std::filesystem::path PersistentDataPath() {
  Engine::PathOptions options;
  options.applicationId = BuildSettings::APPLICATION_ID;
  return Engine::ResolvePaths(options).persistentDataPath;
}
}  // namespace

ShimEditor::ShimEditor() : ShimEditor(PersistentDataPath(), DescribeOperatingSystem()) {}

std::string ShimEditor::DescribeOperatingSystem() {
  utsname name{};
  if (uname(&name) != 0) return "Unknown";
  std::ostringstream text;
  text << name.sysname << ' ' << name.release << ' ' << name.machine;
  return text.str();
}

std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // On Linux a directory can open as a stream and fail only when read, hence the second test. An
  // empty file is no error and gives an empty string.
  if (!in || std::filesystem::is_directory(path)) throw FileNotFoundError(path.string());
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string ShimEditor::AssetsFileContent(const std::string& fileName) { return ReadWholeFile(fileName); }

std::vector<std::uint8_t> ShimEditor::AssetsFileBytes(const std::string& fileName) {
  auto text = ReadWholeFile(fileName);
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

}  // namespace Tavrin::Native
