// AudioSource: a component that plays clips through the installed audio device, with a
// volume, looping, mute, and a volume fade that runs on the frame clock (unscaled, so a
// paused game still finishes its fades). Destroying the source stops what it plays.
//
// Mute keeps the voices running silently, so unmuting resumes mid-clip. The volume the device
// gets is volume × (mute ? 0 : 1) for the main clip, and additionally × the one-shot's own
// scale for voices started by PlayOneShot.
#pragma once

#include <functional>
#include <vector>

#include "engine/audio/audio_device.h"
#include "engine/scene/component.h"

namespace Engine {

class AudioSource : public Component {
 public:
  AudioClipPtr clip;
  bool loop = false;

  float Volume() const { return volume_; }
  void SetVolume(float volume);
  bool Mute() const { return mute_; }
  void SetMute(bool mute);

  // Starts `clip` (restarting it if it plays).
  void Play();
  // Plays a clip over whatever plays, once, at volume × scale.
  void PlayOneShot(const AudioClipPtr& oneShot, float volumeScale = 1);
  // Stops the main clip and the one-shots.
  void Stop();
  bool IsPlaying() const;

  // Moves the volume to `target` over `seconds` (at once when 0), then calls `done`. A new
  // fade replaces a running one (whose `done` is not called).
  void FadeVolume(float target, float seconds, std::function<void()> done = {});
  bool IsFading() const { return fading_; }
  // Advances the fade; OnUpdate calls it with the frame's unscaled time.
  void Advance(float seconds);

  void OnUpdate() override;
  void OnDestroyed() override;
  ~AudioSource() override;

 private:
  struct OneShot {
    VoiceId voice;
    float scale;
  };
  void ApplyVolume();

  float volume_ = 1;
  bool mute_ = false;
  VoiceId voice_ = 0;
  std::vector<OneShot> oneShots_;
  bool fading_ = false;
  float fadeFrom_ = 0, fadeTo_ = 0, fadeDuration_ = 0, fadeElapsed_ = 0;
  std::function<void()> fadeDone_;
};

}  // namespace Engine
