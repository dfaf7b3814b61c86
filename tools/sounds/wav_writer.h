// Writes mono 16-bit PCM WAV files, clipping samples to -1..1.
#pragma once

#include <filesystem>
#include <vector>

namespace Lumivar::SoundTool {

constexpr int SAMPLE_RATE = 44100;

// False (with a message on stderr) when the file cannot be written.
bool WriteWav(const std::filesystem::path& file, const std::vector<float>& samples, int sampleRate = SAMPLE_RATE);

}  // namespace Lumivar::SoundTool
