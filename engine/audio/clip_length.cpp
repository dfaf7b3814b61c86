#include "engine/audio/clip_length.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace Engine {

namespace {

std::uint64_t LittleEndian(std::string_view bytes, std::size_t at, int size) {
  std::uint64_t value = 0;
  for (int i = size - 1; i >= 0; --i)
    value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return value;
}

std::optional<double> WavLength(std::string_view bytes) {
  if (bytes.size() < 12 || bytes.substr(8, 4) != "WAVE") return std::nullopt;
  std::uint64_t byteRate = 0;
  for (std::size_t at = 12; at + 8 <= bytes.size();) {
    const std::string_view id = bytes.substr(at, 4);
    const std::uint64_t size = LittleEndian(bytes, at + 4, 4);
    const std::size_t body = at + 8;
    if (id == "fmt " && size >= 16 && body + 16 <= bytes.size()) byteRate = LittleEndian(bytes, body + 8, 4);
    if (id == "data") {
      if (byteRate == 0) return std::nullopt;
      // A writer that streamed may leave the size open; the rest of the file is the data then.
      const std::uint64_t available = bytes.size() - body;
      return static_cast<double>(size < available ? size : available) / static_cast<double>(byteRate);
    }
    at = body + static_cast<std::size_t>(size) + (size & 1);
    if (at < body) break;  // overflow
  }
  return std::nullopt;
}

// Ogg pages: "OggS", version, flags, granule position (8 bytes, little-endian) at offset 6,
// segment count at 26, the lacing table, then the body.
std::optional<double> OggVorbisLength(std::string_view bytes) {
  constexpr std::size_t PAGE_HEADER = 27;
  if (bytes.size() < PAGE_HEADER || bytes.substr(0, 4) != "OggS") return std::nullopt;
  const std::size_t segments = static_cast<unsigned char>(bytes[26]);
  const std::size_t body = PAGE_HEADER + segments;
  // The identification header: packet type 1, "vorbis", version (4), channels (1), rate (4).
  if (body + 16 > bytes.size() || bytes.substr(body, 7) != std::string_view("\x01vorbis", 7)) return std::nullopt;
  const std::uint64_t rate = LittleEndian(bytes, body + 12, 4);
  if (rate == 0) return std::nullopt;
  for (std::size_t at = bytes.size() - PAGE_HEADER + 1; at-- > 0;) {
    if (bytes.compare(at, 4, "OggS") != 0) continue;
    const std::uint64_t granule = LittleEndian(bytes, at + 6, 8);
    if (granule == ~std::uint64_t{0}) continue;  // a page on which no packet ends
    return static_cast<double>(granule) / static_cast<double>(rate);
  }
  return std::nullopt;
}

}  // namespace

std::optional<double> ClipLengthSeconds(std::string_view bytes) {
  if (bytes.substr(0, 4) == "RIFF") return WavLength(bytes);
  if (bytes.substr(0, 4) == "OggS") return OggVorbisLength(bytes);
  return std::nullopt;
}

std::optional<double> ClipLengthSeconds(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return ClipLengthSeconds(std::string_view(bytes));
}

}  // namespace Engine
