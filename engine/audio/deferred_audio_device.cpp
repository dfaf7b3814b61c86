/*
 * Hands out clips and voice ids of its own, and maps them onto the real device's once Open has
 * run. LoadClip records a file under its clip's address; Play enters a voice in the table, either
 * started at once or left with real at 0 until Open walks the table. Both ways of starting a voice
 * go through Start and Decoded, which use real_ unchecked, so callers make sure of it first.
 */
#include "engine/audio/deferred_audio_device.h"

#include <algorithm>
#include <iterator>
#include <system_error>
#include <vector>

#include "engine/audio/clip_length.h"
#include "engine/core/log.h"

namespace Engine {

bool DeferredAudioDevice::Open() {
  if (opened_) return real_ != nullptr;
  // Set before the opener runs, so a failed attempt is not repeated: later calls just return
  // false.
  opened_ = true;
  real_ = open_ ? open_() : nullptr;
  if (!real_) {
    voices_.clear();
    return false;
  }
  for (auto it = voices_.begin(); it != voices_.end();) {
    it->second.real = Start(it->second);
    // A voice that cannot start is dropped, so after opening no entry keeps a real id of 0.
    it = it->second.real ? std::next(it) : voices_.erase(it);
  }
  return true;
}

void DeferredAudioDevice::OpenAfterFirstFrame(TimerQueue& timers) {
  // Due at once, it runs in the first frame; one it schedules then runs in the next, after the
  // first is on screen.
  firstFrame_ = timers.After(
      0,
      [this, &timers] {
        secondFrame_ = timers.After(
            0, [this] { Open(); }, "the audio device");
      },
      "the audio device");
}

AudioClipPtr DeferredAudioDevice::LoadClip(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    Log::Error("Audio clip {} not found", file.string());
    return nullptr;
  }
  // Forgetting freed clips also releases the table's hold on their decoded copies.
  std::erase_if(clips_, [](const auto& entry) { return entry.second.handle.expired(); });
  // A length that cannot be read becomes 0; the clip is still handed out.
  auto clip =
      std::make_shared<AudioClip>(file.stem().string(), static_cast<float>(ClipLengthSeconds(file).value_or(0)));
  clips_[clip.get()] = Clip{clip, file, nullptr, false};
  return clip;
}

AudioClipPtr DeferredAudioDevice::Decoded(const AudioClipPtr& clip) {
  auto it = clip ? clips_.find(clip.get()) : clips_.end();
  // A clip of another device, or one freed whose address a new clip took, is not ours.
  if (it == clips_.end() || it->second.handle.lock() != clip) return nullptr;
  Clip& entry = it->second;
  // One attempt per clip: a file that failed to decode gives null from then on without being read
  // again.
  if (!entry.tried) {
    entry.tried = true;
    entry.decoded = real_->LoadClip(entry.file);
  }
  return entry.decoded;
}

VoiceId DeferredAudioDevice::Start(const Voice& voice) {
  const AudioClipPtr decoded = Decoded(voice.clip);
  return decoded ? real_->Play(decoded, voice.volume, voice.loop) : 0;
}

VoiceId DeferredAudioDevice::Play(const AudioClipPtr& clip, float volume, bool loop) {
  if (!clip || clips_.find(clip.get()) == clips_.end()) return 0;
  // The voice shares ownership of the clip, so a waiting voice can still be decoded after the
  // caller lets go.
  Voice voice{clip, std::clamp(volume, 0.0f, 1.0f), loop};
  if (opened_) {
    if (!real_) return 0;
    // Voices that ended leave the table here, so it holds about what is playing.
    std::erase_if(voices_, [this](const auto& entry) { return !real_->IsPlaying(entry.second.real); });
    voice.real = Start(voice);
    if (!voice.real) return 0;
  }
  const VoiceId id = next_++;
  voices_[id] = std::move(voice);
  return id;
}

void DeferredAudioDevice::SetVolume(VoiceId voice, float volume) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  it->second.volume = std::clamp(volume, 0.0f, 1.0f);
  // While the voice waits only the table changes; Start passes the stored volume on later.
  if (it->second.real) real_->SetVolume(it->second.real, it->second.volume);
}

void DeferredAudioDevice::Stop(VoiceId voice) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  if (it->second.real) real_->Stop(it->second.real);
  voices_.erase(it);
}

bool DeferredAudioDevice::IsPlaying(VoiceId voice) const {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return false;
  return !opened_ || (real_ && real_->IsPlaying(it->second.real));
}

}  // namespace Engine
