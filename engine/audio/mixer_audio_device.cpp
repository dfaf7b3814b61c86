// The real sound output: SDL2_mixer channels, one per playing voice. The mixer library is
// opened when the device is, not linked: a start does not pay for it (nor for the decoders it
// brings), and a machine without it plays silently.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>

#include "engine/audio/alsa_messages.h"
#include "engine/audio/audio_device.h"
#include "engine/core/log.h"

namespace Engine {

namespace {

constexpr int INITIAL_CHANNELS = 32;

// The mixer's functions the device calls, each held under its own name and typed by the
// mixer's own declaration.
// clang-format off
#define LUMIVAR_MIXER_FUNCTIONS(X) \
  X(Mix_Init) X(Mix_Quit) X(Mix_OpenAudio) X(Mix_CloseAudio) X(Mix_AllocateChannels) \
  X(Mix_QuerySpec) X(Mix_LoadWAV) X(Mix_FreeChunk) X(Mix_PlayChannel) X(Mix_HaltChannel) \
  X(Mix_Volume) X(Mix_Playing) X(Mix_GetChunk)
// clang-format on

struct MixerLibrary {
#define LUMIVAR_MIXER_MEMBER(function) decltype(&::function) function = nullptr;
  LUMIVAR_MIXER_FUNCTIONS(LUMIVAR_MIXER_MEMBER)
#undef LUMIVAR_MIXER_MEMBER

  static std::optional<MixerLibrary> Load(LibraryLoader& loader, std::string& error) {
    MixerLibrary m;
    LibraryBinder binder(loader);
    binder.Open(MIXER_LIBRARY_FILE);
#define LUMIVAR_MIXER_BIND(function) binder.Bind(m.function, #function);
    LUMIVAR_MIXER_FUNCTIONS(LUMIVAR_MIXER_BIND)
#undef LUMIVAR_MIXER_BIND
    if (binder.Ok()) return m;
    error = binder.Error();
    return std::nullopt;
  }
};

class MixerAudioDevice final : public IAudioDevice {
 public:
  explicit MixerAudioDevice(const MixerLibrary& mix) : mix_(mix) { chunkFree_ = mix.Mix_FreeChunk; }
  ~MixerAudioDevice() override {
    mix_.Mix_HaltChannel(-1);
    mix_.Mix_CloseAudio();
    mix_.Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  bool IsNull() const override { return false; }

  AudioClipPtr LoadClip(const std::filesystem::path& file) override {
    Mix_Chunk* chunk = mix_.Mix_LoadWAV(file.string().c_str());
    if (!chunk) {
      Log::Error("Audio clip {} could not be loaded: {}", file.string(), SDL_GetError());
      return nullptr;
    }
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    float length = 0;
    if (mix_.Mix_QuerySpec(&frequency, &format, &channels) && frequency > 0) {
      const int frameBytes = SDL_AUDIO_BITSIZE(format) / 8 * channels;
      if (frameBytes > 0) length = static_cast<float>(chunk->alen) / frameBytes / frequency;
    }
    return std::make_shared<AudioClip>(file.stem().string(), length, chunk,
                                       [](void* native) { chunkFree_(static_cast<Mix_Chunk*>(native)); });
  }

  VoiceId Play(const AudioClipPtr& clip, float volume, bool loop) override {
    if (!clip || !clip->Native()) return 0;
    auto* chunk = static_cast<Mix_Chunk*>(clip->Native());
    int channel = mix_.Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) {
      // All channels busy: grow the pool once and retry.
      mix_.Mix_AllocateChannels(mix_.Mix_AllocateChannels(-1) * 2);
      channel = mix_.Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    }
    if (channel < 0) {
      Log::Warning("Audio clip {} not played: {}", clip->Name(), SDL_GetError());
      return 0;
    }
    mix_.Mix_Volume(channel, ToMixer(volume));
    // A channel taken by this voice no longer belongs to the voice that had it.
    std::erase_if(voices_, [&](const auto& entry) { return entry.second.channel == channel; });
    VoiceId id = next_++;
    voices_[id] = {channel, chunk};
    return id;
  }

  void SetVolume(VoiceId voice, float volume) override {
    if (int channel = ChannelOf(voice); channel >= 0) mix_.Mix_Volume(channel, ToMixer(volume));
  }

  void Stop(VoiceId voice) override {
    if (int channel = ChannelOf(voice); channel >= 0) mix_.Mix_HaltChannel(channel);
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
    if (!mix_.Mix_Playing(e.channel) || mix_.Mix_GetChunk(e.channel) != e.chunk) return -1;
    return e.channel;
  }

  // A clip may outlive its device; the library it came from never goes.
  static inline decltype(&Mix_FreeChunk) chunkFree_ = nullptr;

  MixerLibrary mix_;
  std::unordered_map<VoiceId, Entry> voices_;
  VoiceId next_ = 1;
};

}  // namespace

std::unique_ptr<IAudioDevice> CreateMixerAudioDevice(const std::shared_ptr<LibraryLoader>& libraries) {
  std::string missing;
  const std::optional<MixerLibrary> mix = libraries ? MixerLibrary::Load(*libraries, missing) : std::nullopt;
  if (!mix) {
    Log::Warning("No audio ({}); playing silently", libraries ? missing : "no library loader");
    return nullptr;
  }
  RouteAlsaMessagesToLog();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warning("No audio: {}", SDL_GetError());
    return nullptr;
  }
  mix->Mix_Init(MIX_INIT_OGG);
  if (mix->Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    Log::Warning("No audio device ({}); playing silently", SDL_GetError());
    mix->Mix_Quit();
    // Closing the audio subsystem now would wait up to 100 ms for SDL's device-watch thread
    // to notice; it is left open (idle) until the process ends.
    return nullptr;
  }
  mix->Mix_AllocateChannels(INITIAL_CHANNELS);
  return std::make_unique<MixerAudioDevice>(*mix);
}

}  // namespace Engine
