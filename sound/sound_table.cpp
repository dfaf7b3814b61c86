/*
 * Turns the text of a JSON sound table into lists of sounds and pour sounds and finds the clip
 * files they name. LoadSoundTables reads the table whole, builds a loader that tries the search
 * folders in order, and hands both to ParseSoundTables, which opens no files itself and so works
 * with any loader. A wrong shape ends the load with SoundTableError, while a clip that is not
 * found is logged and leaves a null clip in an entry that is kept.
 */
#include "sound/sound_table.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "flow/devlog/dev_log.h"

#if !LUMIVAR_DEVELOPMENT || !defined(LUMIVAR_SOUNDS_BUILD_DIR)
#undef LUMIVAR_SOUNDS_BUILD_DIR
#define LUMIVAR_SOUNDS_BUILD_DIR ""
#endif

namespace Lumivar {

namespace {

using Json = nlohmann::json;

// The order of the tests matters: operator[] on a const object needs the member to exist, and get
// would throw a JSON error instead of SoundTableError for another type.
std::string RequiredText(const Json& entry, const char* name) {
  if (!entry.contains(name) || !entry[name].is_string() || entry[name].get<std::string>().empty()) {
    throw SoundTableError(std::string("a sound entry has no \"") + name + "\"");
  }
  return entry[name].get<std::string>();
}

// The fallback stands in for an absent member only; a null or a text under that name throws.
float Number(const Json& entry, const char* name, float fallback) {
  if (!entry.contains(name)) return fallback;
  if (!entry[name].is_number()) throw SoundTableError(std::string("\"") + name + "\" of a sound entry is not a number");
  return entry[name].get<float>();
}

}  // namespace

SoundTables ParseSoundTables(const std::string& text, const ClipLoader& loadClip) {
  Json root;
  try {
    root = Json::parse(text);
  } catch (const Json::exception& e) {
    throw SoundTableError(std::string("sound table is not valid JSON: ") + e.what());
  }
  if (!root.is_object()) throw SoundTableError("sound table is not an object");
  SoundTables tables;
  // Checked before the loops, which would otherwise also walk the values of an object. An absent
  // list passes and reads as empty.
  for (const char* list : {"sounds", "pourSounds"}) {
    if (root.contains(list) && !root[list].is_array())
      throw SoundTableError(std::string("\"") + list + "\" is not a list");
  }
  for (const auto& entry : root.value("sounds", Json::array())) {
    if (!entry.is_object()) throw SoundTableError("a sound entry is not an object");
    tables.sounds.push_back(
        {RequiredText(entry, "key"), loadClip(RequiredText(entry, "file")), Number(entry, "volume", 1)});
  }
  for (const auto& entry : root.value("pourSounds", Json::array())) {
    if (!entry.is_object()) throw SoundTableError("a pour sound entry is not an object");
    PourSoundData pour;
    pour.segmentsCountRange = {Number(entry, "min", 0), Number(entry, "max", 0)};
    // Equal ends are accepted. An absent end counts as 0, so an entry with only "min": 0.5 is
    // refused.
    if (pour.segmentsCountRange.first > pour.segmentsCountRange.second) {
      throw SoundTableError("a pour sound range has its minimum above its maximum");
    }
    pour.clip = loadClip(RequiredText(entry, "file"));
    // Without an alternative both members hold the same clip. A named alternative that fails to
    // load stays null and does not fall back to the main clip.
    pour.clipAlternative = entry.contains("alternative") ? loadClip(RequiredText(entry, "alternative")) : pour.clip;
    pour.volume = Number(entry, "volume", 1);
    tables.pourSounds.push_back(std::move(pour));
  }
  return tables;
}

std::vector<std::filesystem::path> SoundSearchPaths(const std::filesystem::path& assetsPath) {
  std::vector<std::filesystem::path> folders{assetsPath / "sounds"};
  if (std::string built = LUMIVAR_SOUNDS_BUILD_DIR; !built.empty()) folders.emplace_back(built);
  return folders;
}

SoundTables LoadSoundTables(const std::filesystem::path& assetsPath, Engine::IAudioDevice& device) {
  const auto file = assetsPath / "sounds" / "sound_table.json";
  std::ifstream in(file, std::ios::binary);
  if (!in) throw SoundTableError("cannot read " + file.string());
  std::ostringstream text;
  text << in.rdbuf();
  const auto folders = SoundSearchPaths(assetsPath);
  ClipLoader load = [&](const std::string& name) -> Engine::AudioClipPtr {
    // Only plain file names: the table cannot point outside the sound folders.
    if (std::filesystem::path(name).filename() != std::filesystem::path(name)) {
      DevLog::LogError("Sound clip " + name + " is not a plain file name");
      return nullptr;
    }
    std::error_code ec;
    for (const auto& folder : folders) {
      // The error code overload returns false instead of throwing, so a folder that cannot be
      // examined just leads to the next one. The first folder that has the file decides the
      // result.
      if (std::filesystem::is_regular_file(folder / name, ec)) return device.LoadClip(folder / name);
    }
    DevLog::LogError("Sound clip " + name + " not found");
    return nullptr;
  };
  return ParseSoundTables(text.str(), load);
}

}  // namespace Lumivar
