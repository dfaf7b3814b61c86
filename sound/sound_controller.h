// SoundController: plays the game's sounds by name (Sound) and pour sounds by the amount
// poured, and keeps the one sound switch. The switch is stored under "soundOn" (1 on, 0 off,
// flushed at every write); a fresh installation starts with sound off, and while it is off
// nothing starts and `targetSource` is muted. Sounds already playing are left to finish.
//
// One instance, created with the scene; Play and PlayPour are reachable without it and return
// no handler when there is none. Main thread only.
//
//   SoundController::Play(Sound::SYSTEM_BUTTON);                  // fire and forget
//   sleepSound = SoundController::Play(Sound::KITTY_SLEEP_COMPLETE, true);
//   ...; if (sleepSound) sleepSound->Stop();                      // fades out over 0.25 s
#pragma once

#include <string_view>
#include <vector>

#include "common/event.h"
#include "engine/audio/audio_source.h"
#include "engine/core/preferences.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "sound/sound_data.h"
#include "sound/sound_handler.h"

namespace Lumivar {

class SoundController : public Engine::Component {
 public:
  SoundController(Engine::IPreferences& preferences, std::vector<SoundData> sounds,
                  std::vector<PourSoundData> pourSounds);
  ~SoundController() override;

  static SoundController* Instance() { return instance_; }
  static bool IsSoundOn() { return isSoundOn_; }
  // Stores the switch, (un)mutes `targetSource`, writes "soundOn" and flushes the store, then
  // raises OnSoundEnabledChanged.
  static void SetIsSoundOn(bool on);
  static inline Common::Event<bool> OnSoundEnabledChanged;

  // Authored.
  std::vector<SoundData> sounds;
  std::vector<PourSoundData> pourSounds;
  // Muted while sound is off; see SetTargetSource.
  Engine::Handle<Engine::AudioSource> targetSource;
  void SetTargetSource(Engine::AudioSource& source);

  // No handler when sound is off, the name is unknown, or there is no controller.
  static SoundHandlerPtr Play(std::string_view key, bool loop = false);
  // The first pour entry with min ≤ segmentsCount ≤ max; one of its two takes at random.
  static SoundHandlerPtr PlayPour(float segmentsCount, bool loop = false);

  void OnCreated() override;
  void OnDestroyed() override;
  std::string TypeName() const override { return "SoundController"; }

  // Forgets the shared state: a new process (tests).
  static void ResetShared();

 private:
  SoundHandlerPtr PlayKey(std::string_view key, bool loop);
  SoundHandlerPtr PlayPourAmount(float segmentsCount, bool loop);
  void ApplyMute();

  static inline SoundController* instance_ = nullptr;
  static inline bool isSoundOn_ = false;
  Engine::IPreferences& preferences_;
};

}  // namespace Lumivar
