// How long a sound file plays, read from its headers without decoding it: WAV (RIFF chunks)
// and Ogg Vorbis (the sample rate of the identification header and the granule position of
// the last page). Files are outside input: anything malformed or of another kind is nullopt.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace Engine {

std::optional<double> ClipLengthSeconds(const std::filesystem::path& file);
// The same over a file's bytes.
std::optional<double> ClipLengthSeconds(std::string_view bytes);

}  // namespace Engine
