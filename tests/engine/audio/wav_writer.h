// Test sounds written on the spot.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

namespace TestSupport {

// A mono 16-bit WAV of `seconds` of silence.
inline std::filesystem::path WriteWav(const std::filesystem::path& file, float seconds, int rate = 22050) {
  // A fraction of a sample is dropped; 0.5 s at 22050 Hz gives 11025 samples, or 22050 bytes.
  const std::uint32_t samples = static_cast<std::uint32_t>(seconds * rate);
  const std::uint32_t dataBytes = samples * 2;
  std::ofstream out(file, std::ios::binary);
  auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  // The RIFF size leaves out its own eight-byte prefix: 4 for WAVE, 24 for the fmt chunk and 8 for
  // the data chunk's header make 36.
  u32(36 + dataBytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(1);
  u32(static_cast<std::uint32_t>(rate));
  u32(static_cast<std::uint32_t>(rate) * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(dataBytes);
  std::vector<char> silence(dataBytes, 0);
  out.write(silence.data(), static_cast<std::streamsize>(silence.size()));
  // The stream closes as the function returns, so the caller can read the complete file at once.
  return file;
}

}  // namespace TestSupport
