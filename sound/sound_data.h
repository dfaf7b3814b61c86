// SoundData and PourSoundData: the authored entries of the sound tables. A pour entry covers
// the amounts min ≤ count ≤ max and has two takes, picked at random so repeated pours vary.
#pragma once

#include <string>
#include <utility>

#include "engine/audio/audio_device.h"

namespace Lumivar {

struct SoundData {
  std::string key;
  Engine::AudioClipPtr clip;
  float volume = 1;
};

struct PourSoundData {
  std::pair<float, float> segmentsCountRange;
  Engine::AudioClipPtr clip;
  Engine::AudioClipPtr clipAlternative;
  float volume = 1;
};

}  // namespace Lumivar
