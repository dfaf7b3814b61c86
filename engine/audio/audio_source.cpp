/*
 * Turns volume, mute and fades into calls on the current audio device. The source keeps one main
 * voice and a list of one-shot voices, and a change of volume or mute goes through ApplyVolume to
 * reach them all. A fade is a series of SetVolume calls made from OnUpdate.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace Engine {

// During a fade this lasts only until the next Advance, which computes the volume from the fade's
// own start and target.
void AudioSource::SetVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  ApplyVolume();
}

void AudioSource::SetMute(bool mute) {
  if (mute_ == mute) return;
  mute_ = mute;
  ApplyVolume();
}

void AudioSource::ApplyVolume() {
  auto& device = Audio::Device();
  const float base = mute_ ? 0.0f : volume_;
  if (voice_) device.SetVolume(voice_, base);
  // At volume 0.5, a one-shot with scale 0.4 plays at 0.2.
  for (const auto& shot : oneShots_) device.SetVolume(shot.voice, base * shot.scale);
}

void AudioSource::Play() {
  auto& device = Audio::Device();
  // voice_ holds a single id, so the old voice must be stopped before its id is overwritten.
  if (voice_) device.Stop(voice_);
  voice_ = clip ? device.Play(clip, mute_ ? 0.0f : volume_, loop) : 0;
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float volumeScale) {
  if (!oneShot) return;
  auto& device = Audio::Device();
  // Finished one-shots are dropped here, which keeps the list from growing with each sound.
  std::erase_if(oneShots_, [&](const OneShot& s) { return !device.IsPlaying(s.voice); });
  volumeScale = std::max(volumeScale, 0.0f);
  if (VoiceId voice = device.Play(oneShot, (mute_ ? 0.0f : volume_) * volumeScale, false)) {
    oneShots_.push_back({voice, volumeScale});
  }
}

void AudioSource::Stop() {
  auto& device = Audio::Device();
  if (voice_) device.Stop(voice_);
  voice_ = 0;
  for (const auto& shot : oneShots_) device.Stop(shot.voice);
  oneShots_.clear();
}

bool AudioSource::IsPlaying() const {
  auto& device = Audio::Device();
  if (voice_ && device.IsPlaying(voice_)) return true;
  return std::any_of(oneShots_.begin(), oneShots_.end(), [&](const OneShot& s) { return device.IsPlaying(s.voice); });
}

void AudioSource::FadeVolume(float target, float seconds, std::function<void()> done) {
  // Starts from the current volume, so replacing a running fade causes no jump.
  fadeFrom_ = volume_;
  fadeTo_ = std::clamp(target, 0.0f, 1.0f);
  fadeDuration_ = std::max(seconds, 0.0f);
  fadeElapsed_ = 0;
  fadeDone_ = std::move(done);
  fading_ = true;
  // OnUpdate is not needed for a zero duration: the target is set and the callback runs before
  // this returns.
  if (fadeDuration_ == 0) Advance(0);
}

void AudioSource::Advance(float seconds) {
  if (!fading_) return;
  fadeElapsed_ += std::max(seconds, 0.0f);
  // Fading from 1 to 0 over 2 s, 0.5 s elapsed gives t = 0.25 and volume 0.75.
  const float t = fadeDuration_ > 0 ? std::min(fadeElapsed_ / fadeDuration_, 1.0f) : 1.0f;
  SetVolume(fadeFrom_ + (fadeTo_ - fadeFrom_) * t);
  if (t >= 1.0f) {
    // Cleared before the callback, so a fade started there is not switched off again.
    fading_ = false;
    // The callback may start another fade or destroy the source.
    if (auto done = std::exchange(fadeDone_, nullptr)) done();
  }
}

void AudioSource::OnUpdate() {
  if (!fading_ || !GetNode()) return;
  Advance(GetNode()->GetScene().Time().unscaledDeltaTime);
  // Asks for another frame while the fade runs, as the loop might otherwise sleep between its
  // steps.
  if (fading_) GetNode()->GetScene().RequestFrame();
}

void AudioSource::OnDestroyed() { Stop(); }

// Covers sources deleted without OnDestroyed; after an earlier Stop there is nothing left to stop.
AudioSource::~AudioSource() { Stop(); }

}  // namespace Engine
