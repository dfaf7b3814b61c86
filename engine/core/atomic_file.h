// Crash-safe replacement of a small file: the text goes to "<file>.tmp" in the same folder, is
// flushed to disk, renamed over the old file, and the folder is flushed; a reader finds the old
// content or the new one, never a mix. False (old file untouched) when any step fails.
#pragma once

#include <filesystem>
#include <string>

namespace Engine {

bool WriteFileAtomically(const std::filesystem::path& file, const std::string& text);

}  // namespace Engine
