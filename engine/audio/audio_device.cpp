/*
 * Implements clip ownership, the silent device and the slot that holds the installed device. The
 * silent device keeps a list of live voices next to a log of what happened to them. Playing adds
 * to both, while stopping removes the voice but leaves its history. No time passes here, so even a
 * voice that does not loop counts as playing until it is stopped.
 */
#include "engine/audio/audio_device.h"

#include <SDL.h>

#include <algorithm>

#include "engine/audio/clip_length.h"
#include "engine/core/log.h"

namespace Engine {

AudioClip::AudioClip(std::string name, float lengthSeconds, void* native, void (*release)(void*))
    : name_(std::move(name)), length_(lengthSeconds), native_(native), release_(release) {}

AudioClip::~AudioClip() {
  // The clip owns its native handle only if a release function came with it.
  if (native_ && release_) release_(native_);
}

AudioClipPtr NullAudioDevice::LoadClip(const std::filesystem::path& file) {
  // With an error code, a failed file query counts as not found instead of throwing.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    Log::Error("Audio clip {} not found", file.string());
    return nullptr;
  }
  const float length = static_cast<float>(ClipLengthSeconds(file).value_or(0));
  return std::make_shared<AudioClip>(file.stem().string(), length);
}

VoiceId NullAudioDevice::Play(const AudioClipPtr& clip, float volume, bool loop) {
  if (!clip) return 0;
  // Clamped before storing, so the records show the volume in effect, not the one asked for.
  volume = std::clamp(volume, 0.0f, 1.0f);
  // Counting starts at 1, which leaves 0 free to mean that nothing was started.
  VoiceId id = next_++;
  voices_.push_back({id, clip->Name(), volume, loop});
  records_.push_back({AudioRecord::Kind::Started, id, clip->Name(), volume, loop});
  return id;
}

// The pointer refers into voices_ and holds only until a voice is added or removed.
const NullAudioDevice::Voice* NullAudioDevice::Find(VoiceId id) const {
  auto it = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == id; });
  return it == voices_.end() ? nullptr : &*it;
}

void NullAudioDevice::SetVolume(VoiceId voice, float volume) {
  auto* found = const_cast<Voice*>(Find(voice));
  if (!found) return;
  found->volume = std::clamp(volume, 0.0f, 1.0f);
  records_.push_back({AudioRecord::Kind::Volume, voice, found->clip, found->volume, found->loop});
}

void NullAudioDevice::Stop(VoiceId voice) {
  auto it = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == voice; });
  if (it == voices_.end()) return;
  // Recorded before the erase, which invalidates the iterator.
  records_.push_back({AudioRecord::Kind::Stopped, voice, it->clip, it->volume, it->loop});
  voices_.erase(it);
}

bool NullAudioDevice::IsPlaying(VoiceId voice) const { return Find(voice) != nullptr; }

std::vector<VoiceId> NullAudioDevice::PlayingVoices() const {
  std::vector<VoiceId> ids;
  for (const auto& v : voices_) ids.push_back(v.id);
  return ids;
}

namespace Audio {

namespace {
std::unique_ptr<IAudioDevice>& Slot() {
  // Created on first use, so sound calls made during static initialization also find a device.
  static std::unique_ptr<IAudioDevice> device = std::make_unique<NullAudioDevice>();
  return device;
}
}  // namespace

IAudioDevice& Device() { return *Slot(); }

void SetDevice(std::unique_ptr<IAudioDevice> device) {
  // Null puts the silent device back, so the slot is never empty. The replaced device is destroyed
  // here, which ends references obtained from Device().
  Slot() = device ? std::move(device) : std::make_unique<NullAudioDevice>();
}

}  // namespace Audio

}  // namespace Engine
