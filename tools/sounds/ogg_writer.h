// Writes mono Ogg Vorbis files (the compressed clips the game ships), clipping samples to -1..1.
#pragma once

#include <filesystem>
#include <vector>

#include "tools/sounds/wav_writer.h"

namespace Lumivar::SoundTool {

// Variable bit rate at `quality` (-0.1 … 1.0; 0.4 is transparent for these short effects).
// False (with a message on stderr) when the file cannot be encoded or written.
bool WriteOgg(const std::filesystem::path& file, const std::vector<float>& samples, int sampleRate = SAMPLE_RATE,
              float quality = 0.4f);

}  // namespace Lumivar::SoundTool
