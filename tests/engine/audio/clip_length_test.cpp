// Clip lengths from file headers: WAV and Ogg Vorbis, and damaged files that must not crash.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/audio/clip_length.h"

namespace {

// Low byte first whatever the host's byte order, as both formats store their numbers: 22050 is
// 0x5622 and becomes 22 56 00 00.
std::string U32(std::uint32_t v) {
  return {char(v & 0xff), char((v >> 8) & 0xff), char((v >> 16) & 0xff), char((v >> 24) & 0xff)};
}
std::string U64(std::uint64_t v) {
  // The low half goes first, so the eight bytes stay little-endian as a whole.
  return U32(static_cast<std::uint32_t>(v)) + U32(static_cast<std::uint32_t>(v >> 32));
}

// dataBytes is what the file really holds and declaredBytes what its header claims; passing
// different values builds a file that lies about its length.
std::string Wav(std::uint32_t rate, std::uint32_t dataBytes, std::uint32_t declaredBytes) {
  // The lengths are given because the literals contain zero bytes, which would otherwise end the
  // string. Mono 16-bit takes two bytes a sample, hence rate * 2 bytes a second.
  std::string fmt = std::string("\x01\x00\x01\x00", 4) + U32(rate) + U32(rate * 2) + std::string("\x02\x00\x10\x00", 4);
  std::string body = "WAVEfmt " + U32(16) + fmt + "data" + U32(declaredBytes) + std::string(dataBytes, '\0');
  return "RIFF" + U32(static_cast<std::uint32_t>(body.size())) + body;
}

// One Ogg page: header, a one-segment lacing table and the body.
std::string OggPage(std::uint64_t granule, const std::string& body) {
  // The single lacing byte holds the body's size, so a body must stay below 255 bytes: 255 would
  // mean that the packet goes on.
  return "OggS" + std::string("\x00\x02", 2) + U64(granule) + U32(1) + U32(0) + U32(0) + std::string(1, '\x01') +
         std::string(1, static_cast<char>(body.size())) + body;
}
std::string VorbisIdentification(std::uint32_t rate) {
  return std::string("\x01vorbis", 7) + U32(0) + std::string(1, '\x01') + U32(rate) + std::string(13, '\0');
}

struct Case {
  const char* what;
  std::string bytes;
  std::optional<double> seconds;
};

TEST(ClipLength, ReadsHeadersAndRejectsDamagedFiles) {
  // A granule of all ones marks a page on which no packet ends, so the length comes from the page
  // before the last: 66150 / 44100 = 1.5 s.
  const std::string ogg = OggPage(0, VorbisIdentification(44100)) + OggPage(~std::uint64_t{0}, "x") +
                          OggPage(66150, "audio") + OggPage(~std::uint64_t{0}, "y");
  const Case cases[] = {
      {"a wav of half a second", Wav(22050, 22050, 22050), 0.5},
      {"a wav whose data size runs past the end counts what is there", Wav(22050, 11025, 0xFFFFFFF0u), 0.25},
      {"an ogg: the last page that ends a packet", ogg, 1.5},
      {"empty", "", std::nullopt},
      {"not a sound", "hello, world", std::nullopt},
      {"a wav cut inside its header", Wav(22050, 100, 100).substr(0, 30), std::nullopt},
      {"a wav with a zero byte rate", Wav(0, 100, 100), std::nullopt},
      {"an ogg cut after its signature", "OggS", std::nullopt},
      {"an ogg that is not vorbis", OggPage(0, std::string(30, 'z')), std::nullopt},
      {"an ogg at 0 Hz", OggPage(0, VorbisIdentification(0)), std::nullopt},
      {"an ogg with a lacing table past the end", ogg.substr(0, 27) + std::string(1, '\xff'), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto seconds = Engine::ClipLengthSeconds(std::string_view(c.bytes));
    // Stops the test on a mismatch, so both optionals hold a value when they are dereferenced
    // below.
    ASSERT_EQ(seconds.has_value(), c.seconds.has_value());
    if (seconds) {
      EXPECT_NEAR(*seconds, *c.seconds, 1e-9);
    }
  }
}

TEST(ClipLength, MissingFileHasNoLength) {
  EXPECT_FALSE(Engine::ClipLengthSeconds(std::filesystem::path("/nonexistent/clip.ogg")).has_value());
}

}  // namespace
