// The real sound output: SDL2_mixer channels, one per playing voice.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/audio/alsa_messages.h"
#include "engine/audio/audio_device.h"
#include "engine/core/log.h"

namespace Engine {

namespace {

constexpr int INITIAL_CHANNELS = 32;

class MixerAudioDevice final : public IAudioDevice {
 public:
  ~MixerAudioDevice() override {
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  bool IsNull() const override { return false; }

  AudioClipPtr LoadClip(const std::filesystem::path& file) override {
    Mix_Chunk* chunk = Mix_LoadWAV(file.string().c_str());
    if (!chunk) {
      Log::Error("Audio clip {} could not be loaded: {}", file.string(), Mix_GetError());
      return nullptr;
    }
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    float length = 0;
    if (Mix_QuerySpec(&frequency, &format, &channels) && frequency > 0) {
      const int frameBytes = SDL_AUDIO_BITSIZE(format) / 8 * channels;
      if (frameBytes > 0) length = static_cast<float>(chunk->alen) / frameBytes / frequency;
    }
    return std::make_shared<AudioClip>(file.stem().string(), length, chunk,
                                       [](void* native) { Mix_FreeChunk(static_cast<Mix_Chunk*>(native)); });
  }

  VoiceId Play(const AudioClipPtr& clip, float volume, bool loop) override {
    if (!clip || !clip->Native()) return 0;
    auto* chunk = static_cast<Mix_Chunk*>(clip->Native());
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) {
      // All channels busy: grow the pool once and retry.
      Mix_AllocateChannels(Mix_AllocateChannels(-1) * 2);
      channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    }
    if (channel < 0) {
      Log::Warning("Audio clip {} not played: {}", clip->Name(), Mix_GetError());
      return 0;
    }
    Mix_Volume(channel, ToMixer(volume));
    // A channel taken by this voice no longer belongs to the voice that had it.
    std::erase_if(voices_, [&](const auto& entry) { return entry.second.channel == channel; });
    VoiceId id = next_++;
    voices_[id] = {channel, chunk};
    return id;
  }

  void SetVolume(VoiceId voice, float volume) override {
    if (int channel = ChannelOf(voice); channel >= 0) Mix_Volume(channel, ToMixer(volume));
  }

  void Stop(VoiceId voice) override {
    if (int channel = ChannelOf(voice); channel >= 0) Mix_HaltChannel(channel);
    voices_.erase(voice);
  }

  bool IsPlaying(VoiceId voice) const override { return ChannelOf(voice) >= 0; }

 private:
  struct Entry {
    int channel;
    Mix_Chunk* chunk;
  };
  static int ToMixer(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
  }

  int ChannelOf(VoiceId voice) const {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return -1;
    const Entry& e = it->second;
    if (!Mix_Playing(e.channel) || Mix_GetChunk(e.channel) != e.chunk) return -1;
    return e.channel;
  }

  std::unordered_map<VoiceId, Entry> voices_;
  VoiceId next_ = 1;
};

}  // namespace

std::unique_ptr<IAudioDevice> CreateMixerAudioDevice() {
  RouteAlsaMessagesToLog();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warning("No audio: {}", SDL_GetError());
    return nullptr;
  }
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    Log::Warning("No audio device ({}); playing silently", Mix_GetError());
    Mix_Quit();
    // Closing the audio subsystem now would wait up to 100 ms for SDL's device-watch thread
    // to notice; it is left open (idle) until the process ends.
    return nullptr;
  }
  Mix_AllocateChannels(INITIAL_CHANNELS);
  return std::make_unique<MixerAudioDevice>();
}

}  // namespace Engine
