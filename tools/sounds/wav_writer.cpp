/*
 * Turns float samples into a mono 16-bit WAV file, writing the header first with sizes computed
 * from the sample count, then the samples in order.
 */
#include "tools/sounds/wav_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>

namespace Lumivar::SoundTool {

namespace {

// Shifting out the low byte first gives the little-endian order WAV needs on any host.
void PutU32(std::ofstream& out, std::uint32_t v) {
  const char bytes[4] = {char(v & 0xff), char((v >> 8) & 0xff), char((v >> 16) & 0xff), char((v >> 24) & 0xff)};
  out.write(bytes, 4);
}
void PutU16(std::ofstream& out, std::uint16_t v) {
  const char bytes[2] = {char(v & 0xff), char((v >> 8) & 0xff)};
  out.write(bytes, 2);
}

}  // namespace

bool WriteWav(const std::filesystem::path& file, const std::vector<float>& samples, int sampleRate) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  out.write("RIFF", 4);
  // The RIFF size omits the first 8 bytes of the 44-byte header: 100 samples give 200 data bytes
  // and 236 here.
  PutU32(out, 36 + dataBytes);
  out.write("WAVEfmt ", 8);
  PutU32(out, 16);
  PutU16(out, 1);  // PCM
  PutU16(out, 1);  // mono
  PutU32(out, static_cast<std::uint32_t>(sampleRate));
  PutU32(out, static_cast<std::uint32_t>(sampleRate * 2));
  PutU16(out, 2);
  PutU16(out, 16);
  out.write("data", 4);
  PutU32(out, dataBytes);
  for (float s : samples) {
    // Full scale maps to ±32767, so -32768 is not produced.
    const long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
    PutU16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
  }
  // Stream errors stick, so this check also catches a failed open.
  if (!out) std::fprintf(stderr, "lumivar_sound_synth: cannot write %s\n", file.c_str());
  return static_cast<bool>(out);
}

}  // namespace Lumivar::SoundTool
