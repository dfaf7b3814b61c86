// The shipped sound table and the clips the synthesiser writes into the build tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_device.h"
#include "engine/audio/clip_length.h"
#include "sound/sound.h"
#include "sound/sound_table.h"

namespace Lumivar {
namespace {

// The table is read from the source tree, while the clips it names are looked up in the two build
// directories below, so the clips must have been written before these tests run.
const std::filesystem::path ASSETS = std::filesystem::path(LUMIVAR_SOURCE_DIR) / "assets";
const std::filesystem::path CLIPS = LUMIVAR_SOUNDS_BUILD_DIR;  // the Ogg files the game plays
const std::filesystem::path WAVS = LUMIVAR_SOUNDS_WAV_DIR;     // the same clips uncompressed

// The samples of all channels lie in one interleaved list, so Seconds() divides by the channel
// count as well as the rate: 22050 mono samples at 44100 Hz last 0.5 s. A Wav whose header was
// rejected keeps sampleRate 0 and reports 0 s.
struct Wav {
  int channels = 0, sampleRate = 0, bits = 0, format = 0;
  std::vector<std::int16_t> samples;
  double Seconds() const { return sampleRate ? double(samples.size()) / channels / sampleRate : 0; }
};

// Little-endian, built from the highest byte down: 44 AC 00 00 becomes 0xAC, then 0xAC44, which is
// 44100. The cast to unsigned char keeps bytes from 0x80 up from being sign-extended over the
// rest. Reading past the end throws, because of at().
std::uint32_t U32(const std::vector<char>& b, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b.at(at + i));
  return v;
}
std::uint16_t U16(const std::vector<char>& b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b.at(at)) |
                                    (static_cast<unsigned char>(b.at(at + 1)) << 8));
}

// Reads a RIFF/WAVE file chunk by chunk; fails the test on a malformed header.
Wav ReadWav(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Wav wav;
  EXPECT_GE(bytes.size(), 44u) << file;
  // EXPECT_GE above records a failure but carries on, so the length is tested again before memcmp
  // touches the buffer. A file that cannot be opened yields no bytes and also ends here.
  if (bytes.size() < 44 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    ADD_FAILURE() << file << " is not a RIFF/WAVE file";
    return wav;
  }
  // The RIFF size field leaves out the first 8 bytes, the tag and the field itself: a 44-byte file
  // stores 36.
  EXPECT_EQ(U32(bytes, 4), bytes.size() - 8) << file;
  // Chunks start at 12, after "RIFF", the size and "WAVE". The loop goes on only while a whole
  // 8-byte chunk header still fits.
  for (std::size_t at = 12; at + 8 <= bytes.size();) {
    const std::string id(bytes.data() + at, 4);
    const std::uint32_t size = U32(bytes, at + 4);
    const std::size_t body = at + 8;
    if (body + size > bytes.size()) {
      ADD_FAILURE() << file << ": chunk " << id << " runs past the end";
      return wav;
    }
    // Offsets 8 to 13 of the chunk, the byte rate and the block size, are not read.
    if (id == "fmt ") {
      wav.format = U16(bytes, body);
      wav.channels = U16(bytes, body + 2);
      wav.sampleRate = static_cast<int>(U32(bytes, body + 4));
      wav.bits = U16(bytes, body + 14);
    } else if (id == "data") {
      // Samples are taken as 16-bit whatever the header says, so a caller must check bits as well.
      // An odd last byte is dropped: size 5 gives two samples.
      for (std::size_t i = 0; i + 1 < size; i += 2)
        wav.samples.push_back(static_cast<std::int16_t>(U16(bytes, body + i)));
    }
    // Chunks are padded to an even length and the size does not count the padding: a body of 5
    // bytes advances by 6.
    at = body + size + (size & 1);
  }
  return wav;
}

// A pour row contributes two names, its clip and its alternative. A missing "sounds" or
// "pourSounds" array reads as null and adds nothing, so an empty list is possible and the next
// test rules it out.
std::vector<std::string> TableFiles() {
  std::ifstream in(ASSETS / "sounds" / "sound_table.json");
  auto table = nlohmann::json::parse(in);
  std::vector<std::string> files;
  for (const auto& s : table["sounds"]) files.push_back(s["file"]);
  for (const auto& p : table["pourSounds"]) {
    files.push_back(p["file"]);
    files.push_back(p["alternative"]);
  }
  return files;
}

// The samples are checked in the uncompressed twin, since ReadWav cannot decode Ogg. The table's
// name keeps its stem and only changes extension.
TEST(SoundClips, EveryClipOfTheTableIsAShortCleanWav) {
  const auto files = TableFiles();
  ASSERT_FALSE(files.empty());
  for (const auto& name : files) {
    SCOPED_TRACE(name);
    const auto file = WAVS / std::filesystem::path(name).replace_extension(".wav");
    ASSERT_TRUE(std::filesystem::is_regular_file(file)) << "not synthesised: " << file;
    const Wav wav = ReadWav(file);
    EXPECT_EQ(wav.format, 1);  // PCM
    EXPECT_EQ(wav.channels, 1);
    EXPECT_EQ(wav.bits, 16);
    EXPECT_EQ(wav.sampleRate, 44100);
    ASSERT_FALSE(wav.samples.empty());
    EXPECT_GT(wav.Seconds(), 0.05);
    EXPECT_LE(wav.Seconds(), 3.5);
    // Near zero at both edges: no click when a clip starts, ends or loops.
    EXPECT_LE(std::abs(wav.samples.front()), 100);
    EXPECT_LE(std::abs(wav.samples.back()), 100);
    int peak = 0;
    // Troughs count as much as crests: a sample of -32768 gives a peak of 32768 and fails the
    // headroom limit.
    for (auto s : wav.samples) peak = std::max(peak, std::abs(int(s)));
    EXPECT_GT(peak, 3000) << "audible";
    EXPECT_LT(peak, 32000) << "headroom, no clipping";
  }
}

// What ships is Ogg Vorbis: the same length as the synthesised clip, a fraction of its size.
TEST(SoundClips, EveryShippedClipIsTheCompressedSynthesisedClip) {
  std::uintmax_t shipped = 0, uncompressed = 0;
  for (const auto& name : TableFiles()) {
    SCOPED_TRACE(name);
    ASSERT_EQ(std::filesystem::path(name).extension(), ".ogg");
    const auto ogg = CLIPS / name;
    const auto wav = WAVS / std::filesystem::path(name).replace_extension(".wav");
    ASSERT_TRUE(std::filesystem::is_regular_file(ogg)) << "not encoded: " << ogg;
    const auto oggLength = Engine::ClipLengthSeconds(ogg);
    const auto wavLength = Engine::ClipLengthSeconds(wav);
    // Both lengths are optional and are dereferenced next, so the test has to stop here if either
    // is absent.
    ASSERT_TRUE(oggLength && wavLength);
    EXPECT_NEAR(*oggLength, *wavLength, 0.001);
    shipped += std::filesystem::file_size(ogg);
    uncompressed += std::filesystem::file_size(wav);
  }
  // The ratio is taken over the whole table, so one short clip that compresses poorly does not
  // fail it. 100 bytes of Ogg need more than 400 bytes of WAV.
  EXPECT_LT(shipped * 4, uncompressed) << shipped << " bytes of Ogg for " << uncompressed << " of WAV";
}

TEST(SoundClips, ShippedTableNamesEverySoundAndCoversEveryPour) {
  Engine::NullAudioDevice device;
  const SoundTables tables = LoadSoundTables(ASSETS, device);
  for (const char* name : Sound::ALL) {
    auto entry =
        std::find_if(tables.sounds.begin(), tables.sounds.end(), [&](const SoundData& s) { return s.key == name; });
    ASSERT_NE(entry, tables.sounds.end()) << name;
    ASSERT_NE(entry->clip, nullptr) << name;
    EXPECT_GT(entry->clip->Length(), 0.0f) << name;
    EXPECT_GT(entry->volume, 0.0f);
    EXPECT_LE(entry->volume, 1.0f);
  }
  // The first row whose range holds the amount is used, both ends included. The whole amounts up
  // to 5 probe neighbouring rows, and 8 and 40 probe the far end.
  for (float amount : {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 8.0f, 40.0f}) {
    auto entry = std::find_if(tables.pourSounds.begin(), tables.pourSounds.end(), [&](const PourSoundData& p) {
      return p.segmentsCountRange.first <= amount && amount <= p.segmentsCountRange.second;
    });
    ASSERT_NE(entry, tables.pourSounds.end()) << amount;
    ASSERT_TRUE(entry->clip && entry->clipAlternative) << amount;
    EXPECT_NE(entry->clip->Name(), entry->clipAlternative->Name());
    // The pour lasts 0.4 s a unit; its sound should not stop short of that for 1..4 units.
    if (amount <= 4) {
      // Four units need a clip of at least 1.6 s. Larger amounts only need to have both clips.
      EXPECT_GE(entry->clip->Length(), 0.4f * amount) << amount;
    }
  }
}

// The loader returns null for every name, which the next test shows is accepted, so each throw
// must come from the text: broken JSON, a wrong type, a missing key or a range with min above max.
TEST(SoundTable, DamagedTablesAreReported) {
  const ClipLoader none = [](const std::string&) { return Engine::AudioClipPtr(); };
  const char* damaged[] = {
      "{",
      "[]",
      R"({"sounds": {}})",
      R"({"sounds": [{"file": "a.wav"}]})",
      R"({"sounds": [{"key": "A", "file": "a.wav", "volume": "loud"}]})",
      R"({"pourSounds": [{"min": 3, "max": 1, "file": "p.wav"}]})",
  };
  for (const char* text : damaged) EXPECT_THROW(ParseSoundTables(text, none), SoundTableError) << text;
}

// An absent clip is no error: its entry stays in place with a null clip. The first entry also
// shows that a volume left out of the table becomes 1.
TEST(SoundTable, MissingClipsLeaveTheirEntriesSilent) {
  const std::string text =
      R"({"sounds": [{"key": "A", "file": "missing.wav"}, {"key": "B", "file": "gone.wav", "volume": 0.5}]})";
  const auto tables = ParseSoundTables(text, [](const std::string&) { return Engine::AudioClipPtr(); });
  ASSERT_EQ(tables.sounds.size(), 2u);
  EXPECT_EQ(tables.sounds[0].clip, nullptr);
  EXPECT_FLOAT_EQ(tables.sounds[0].volume, 1.0f);
}

}  // namespace
}  // namespace Lumivar
