// SoundHandler: one started sound. It owns its own audio source on the shared host node
// "AudioSourceHelper" (created under the canvas on first use) from creation until Stop has
// faded it out over FADE_OUT_DURATION and removed it.
//
// A one-shot plays once and stops itself when its clip ends, whether or not anyone keeps the
// handler; a looping sound plays until its owner calls Stop. Stop is idempotent: a second call
// does not restart the fade. A handler whose host was destroyed with the scene does nothing.
#pragma once

#include <memory>

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/handle.h"

namespace Engine {
class Scene;
}

namespace Lumivar {

class SoundHandler : public std::enable_shared_from_this<SoundHandler> {
 public:
  static constexpr float FADE_OUT_DURATION = 0.25f;
  static constexpr const char* HOST_NAME = "AudioSourceHelper";

  // A playing handler; nullptr when there is no clip.
  static std::shared_ptr<SoundHandler> CreateInstance(Engine::Scene& scene, Engine::AudioClipPtr clip,
                                                      float volumeScale, bool loop);

  void Stop();
  bool IsStopped() const { return isStopped_; }

  Engine::AudioSource* audioSource() const { return audioSource_.Get(); }
  const Engine::AudioClipPtr& audioClip() const { return audioClip_; }
  float volumeScale() const { return volumeScale_; }
  bool loop() const { return loop_; }

  SoundHandler(Engine::AudioClipPtr clip, float volumeScale, bool loop);

 private:
  void Play();
  static Engine::Routine StopAfter(std::shared_ptr<SoundHandler> handler, float seconds);

  Engine::Handle<Engine::AudioSource> audioSource_;
  Engine::AudioClipPtr audioClip_;
  float volumeScale_;
  bool loop_;
  bool isStopped_ = false;
};

using SoundHandlerPtr = std::shared_ptr<SoundHandler>;

}  // namespace Lumivar
