// Shared by the fuzz targets: the input as text, a scratch file for readers that take a path,
// and a quiet log (a fuzzer feeds millions of damaged inputs; their warnings are expected).
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/core/log.h"

namespace Fuzz {

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Found a real fault: stop here so the fuzzer keeps the input.
[[noreturn]] inline void Fault(const char* what) {
  std::fprintf(stderr, "fuzz: %s\n", what);
  std::abort();
}

inline void QuietLog() {
  static const bool once = [] {
    Engine::Log::Get().set_level(spdlog::level::off);
    return true;
  }();
  (void)once;
}

// A folder of this process's own under the temporary folder, for readers that take a path.
inline const std::filesystem::path& ScratchFolder() {
  static const std::filesystem::path folder = [] {
    auto path = std::filesystem::temp_directory_path() / ("lumivar-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    return path;
  }();
  return folder;
}

inline std::filesystem::path WriteScratch(const char* name, std::string_view text) {
  auto path = ScratchFolder() / name;
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(text.data(), static_cast<std::streamsize>(text.size()));
  return path;
}

}  // namespace Fuzz
