// IAudioDevice: what sound playback needs of the sound card — load a clip, play it on a voice
// at a volume, once or looping, change the voice's volume, stop it. Two implementations: the
// mixer device (SDL2_mixer, WAV/OGG) and the null device of headless runs and tests, which
// plays nothing but records every start, volume change and stop.
//
// Voices are identified by numbers that are never reused, so a stale id is harmless: calls
// on a voice that has ended do nothing and IsPlaying reports false.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/shared_library.h"

namespace Engine {

class AudioClip {
 public:
  AudioClip(std::string name, float lengthSeconds, void* native = nullptr, void (*release)(void*) = nullptr);
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& Name() const { return name_; }
  float Length() const { return length_; }
  void* Native() const { return native_; }

 private:
  std::string name_;
  float length_;
  void* native_;
  void (*release_)(void*);
};

using AudioClipPtr = std::shared_ptr<AudioClip>;
using VoiceId = std::uint64_t;

class IAudioDevice {
 public:
  virtual ~IAudioDevice() = default;
  virtual bool IsNull() const = 0;
  // nullptr with a logged error when the file is missing or unreadable.
  virtual AudioClipPtr LoadClip(const std::filesystem::path& file) = 0;
  // 0 when nothing could be started. Volume 0..1.
  virtual VoiceId Play(const AudioClipPtr& clip, float volume, bool loop) = 0;
  virtual void SetVolume(VoiceId voice, float volume) = 0;
  virtual void Stop(VoiceId voice) = 0;
  virtual bool IsPlaying(VoiceId voice) const = 0;
};

// What the null device saw, in order.
struct AudioRecord {
  enum class Kind { Started, Volume, Stopped };
  Kind kind = Kind::Started;
  VoiceId voice = 0;
  std::string clip;
  float volume = 0;
  bool loop = false;
};

class NullAudioDevice final : public IAudioDevice {
 public:
  bool IsNull() const override { return true; }
  // Reads the length of WAV and Ogg Vorbis files from their headers so callers that schedule
  // the end of a clip still can; other formats get length 0. A missing file is an error as on
  // the real device.
  AudioClipPtr LoadClip(const std::filesystem::path& file) override;
  VoiceId Play(const AudioClipPtr& clip, float volume, bool loop) override;
  void SetVolume(VoiceId voice, float volume) override;
  void Stop(VoiceId voice) override;
  bool IsPlaying(VoiceId voice) const override;

  const std::vector<AudioRecord>& Records() const { return records_; }
  void ClearRecords() { records_.clear(); }
  // Voices started and not stopped.
  std::vector<VoiceId> PlayingVoices() const;

 private:
  struct Voice {
    VoiceId id;
    std::string clip;
    float volume;
    bool loop;
  };
  const Voice* Find(VoiceId id) const;
  std::vector<Voice> voices_;
  std::vector<AudioRecord> records_;
  VoiceId next_ = 1;
};

// SDL2_mixer on the default output, the library opened (through `libraries`) here rather than
// linked. Create returns nullptr (and logs why) when the library, one of its functions or an
// audio device is missing; the caller then falls back to the null device.
inline constexpr const char* MIXER_LIBRARY_FILE = "libSDL2_mixer-2.0.so.0";
std::unique_ptr<IAudioDevice> CreateMixerAudioDevice(
    const std::shared_ptr<LibraryLoader>& libraries = SystemLibraryLoader());

// The device sound goes to: the null device until one is installed.
namespace Audio {
IAudioDevice& Device();
void SetDevice(std::unique_ptr<IAudioDevice> device);
}  // namespace Audio

}  // namespace Engine
