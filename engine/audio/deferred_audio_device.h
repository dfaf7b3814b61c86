// DeferredAudioDevice: the game's sound before the sound card is open. A window start installs
// it and opens the real device in the frame after the first, so the first frame reaches the
// screen without waiting for the audio library, its decoders or the device.
//
// Promises:
// - clips load at once, known by their file and their length (read from the file's header);
//   the real device decodes each one when it is first played;
// - nothing asked for before the device opens is lost: a voice played then (once or looping)
//   starts on the device as it opens, at the volume last set, unless it was stopped first; it
//   counts as playing meanwhile;
// - a device that cannot be opened leaves it silent (IsNull), the waiting voices dropped.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>

#include "engine/audio/audio_device.h"
#include "engine/scene/timer_queue.h"

namespace Engine {

class DeferredAudioDevice final : public IAudioDevice {
 public:
  using Opener = std::function<std::unique_ptr<IAudioDevice>()>;
  explicit DeferredAudioDevice(Opener open) : open_(std::move(open)) {}

  // Opens the real device once; later calls do nothing. True when there is one.
  bool Open();
  // Opens it during the frame after the first one drawn.
  void OpenAfterFirstFrame(TimerQueue& timers);
  bool Opened() const { return opened_; }

  bool IsNull() const override { return opened_ && !real_; }
  AudioClipPtr LoadClip(const std::filesystem::path& file) override;
  VoiceId Play(const AudioClipPtr& clip, float volume, bool loop) override;
  void SetVolume(VoiceId voice, float volume) override;
  void Stop(VoiceId voice) override;
  bool IsPlaying(VoiceId voice) const override;

 private:
  struct Clip {
    std::weak_ptr<AudioClip> handle;
    std::filesystem::path file;
    AudioClipPtr decoded;
    bool tried = false;
  };
  struct Voice {
    AudioClipPtr clip;
    float volume = 1;
    bool loop = false;
    VoiceId real = 0;  // 0 until the device plays it
  };

  AudioClipPtr Decoded(const AudioClipPtr& clip);
  VoiceId Start(const Voice& voice);

  Opener open_;
  std::unique_ptr<IAudioDevice> real_;
  bool opened_ = false;
  std::unordered_map<const AudioClip*, Clip> clips_;
  std::map<VoiceId, Voice> voices_;  // in the order asked, so waiting ones start in that order
  VoiceId next_ = 1;
  TimerHandle firstFrame_;
  TimerHandle secondFrame_;
};

}  // namespace Engine
