/*
 * Keeps the sound switch in a static flag and plays through the one registered instance. OnCreated
 * registers that instance and loads the stored switch. The static Play and PlayPour check both,
 * then forward to a table lookup in which the first matching entry wins, and SoundHandler starts
 * the clip.
 */
#include "sound/sound_controller.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/random.h"
#include "flow/config/constants.h"
#include "flow/devlog/dev_log.h"

namespace Lumivar {

SoundController::SoundController(Engine::IPreferences& preferences, std::vector<SoundData> soundTable,
                                 std::vector<PourSoundData> pourTable)
    : sounds(std::move(soundTable)), pourSounds(std::move(pourTable)), preferences_(preferences) {}

SoundController::~SoundController() {
  // Clears the pointer only if it is still this one, so an old controller going away does not
  // unregister a newer one.
  if (instance_ == this) instance_ = nullptr;
}

void SoundController::OnCreated() {
  instance_ = this;
  isSoundOn_ = preferences_.GetInt(Constants::SOUND_PLAYER_PREFS_KEY, 0) > 0;
  ApplyMute();
}

void SoundController::OnDestroyed() {
  if (instance_ == this) instance_ = nullptr;
}

void SoundController::SetTargetSource(Engine::AudioSource& source) {
  targetSource = Engine::HandleOf(source);
  // The source may arrive after OnCreated has applied the switch, so it is applied again here.
  ApplyMute();
}

void SoundController::ApplyMute() {
  if (auto* source = targetSource.Get()) source->SetMute(!isSoundOn_);
}

// Without an instance only the flag changes and the event is raised; the next OnCreated then
// replaces the flag with the stored value. Listeners run last, when the mute and the store are
// already up to date.
void SoundController::SetIsSoundOn(bool on) {
  isSoundOn_ = on;
  if (instance_) {
    instance_->ApplyMute();
    instance_->preferences_.SetInt(Constants::SOUND_PLAYER_PREFS_KEY, on ? 1 : 0);
    instance_->preferences_.Save();
  }
  OnSoundEnabledChanged.Raise(on);
}

SoundHandlerPtr SoundController::Play(std::string_view key, bool loop) {
  if (!isSoundOn_ || !instance_) return nullptr;
  return instance_->PlayKey(key, loop);
}

SoundHandlerPtr SoundController::PlayPour(float segmentsCount, bool loop) {
  if (!isSoundOn_ || !instance_) return nullptr;
  return instance_->PlayPourAmount(segmentsCount, loop);
}

SoundHandlerPtr SoundController::PlayKey(std::string_view key, bool loop) {
  auto entry = std::find_if(sounds.begin(), sounds.end(), [&](const SoundData& s) { return s.key == key; });
  if (entry == sounds.end()) {
    DevLog::LogError("Sound with key: " + std::string(key) + " not found");
    return nullptr;
  }
  if (!entry->clip) {
    DevLog::LogError("Sound with key: " + std::string(key) + " has no clip");
    return nullptr;
  }
  DevLog::Log("[Sound], Play " + std::string(key));
  return SoundHandler::CreateInstance(GetScene(), entry->clip, entry->volume, loop);
}

SoundHandlerPtr SoundController::PlayPourAmount(float segmentsCount, bool loop) {
  auto entry = std::find_if(pourSounds.begin(), pourSounds.end(), [&](const PourSoundData& p) {
    // Both ends are inclusive, so with ranges 1 to 2 and 2 to 3 an amount of 2 takes the earlier
    // entry. An amount in a gap between ranges matches nothing and is logged as an error.
    return p.segmentsCountRange.first <= segmentsCount && segmentsCount <= p.segmentsCountRange.second;
  });
  if (entry == pourSounds.end()) {
    DevLog::LogError(fmt::format("PourSound with segmentsCount: {} not found", segmentsCount));
    return nullptr;
  }
  DevLog::Log(fmt::format("[Sound], Play {}", segmentsCount));
  const bool alternative = Engine::Random::Range(0, 2) == 1;
  // An entry without a second take falls back to its main clip; if that is null too,
  // CreateInstance returns no handler.
  const auto& clip = alternative && entry->clipAlternative ? entry->clipAlternative : entry->clip;
  return SoundHandler::CreateInstance(GetScene(), clip, entry->volume, loop);
}

void SoundController::ResetShared() {
  instance_ = nullptr;
  isSoundOn_ = false;
  OnSoundEnabledChanged.DetachAll();
}

}  // namespace Lumivar
