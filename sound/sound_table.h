// The authored sound tables: assets/sounds/sound_table.json names, for every sound and every
// pour range, the clip files and volumes:
//   { "sounds":     [ { "key": "SYSTEM_BUTTON", "file": "system_button.ogg", "volume": 0.7 }, … ],
//     "pourSounds": [ { "min": 0.5, "max": 1.5, "file": "pour_1_a.ogg",
//                       "alternative": "pour_1_b.ogg", "volume": 0.8 }, … ] }
// The clips are synthesised and encoded as Ogg Vorbis at build time (tools/sounds) into the
// build tree's staged assets; an installed game carries them beside the table in
// <assets>/sounds. A clip that cannot be found leaves its entry without a clip (logged), so the
// rest of the game's sounds still play.
#pragma once

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/audio/audio_device.h"
#include "sound/sound_data.h"

namespace Lumivar {

struct SoundTables {
  std::vector<SoundData> sounds;
  std::vector<PourSoundData> pourSounds;
};

struct SoundTableError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

using ClipLoader = std::function<Engine::AudioClipPtr(const std::string& file)>;

// Throws SoundTableError on malformed JSON or a wrong shape.
SoundTables ParseSoundTables(const std::string& text, const ClipLoader& loadClip);

// Folders searched for the clip files, in order: <assets>/sounds, then (development builds)
// the build tree's.
std::vector<std::filesystem::path> SoundSearchPaths(const std::filesystem::path& assetsPath);

// Reads <assets>/sounds/sound_table.json and loads its clips through `device`.
SoundTables LoadSoundTables(const std::filesystem::path& assetsPath, Engine::IAudioDevice& device);

}  // namespace Lumivar
