/*
 * Starts a clip on an audio source of its own and later fades out and destroys that source.
 * CreateInstance adds the source to the shared host node and calls Play. A one-shot also starts a
 * routine that calls Stop after the clip's length, while a loop runs until Stop is called from
 * outside.
 */
#include "sound/sound_handler.h"

#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace Lumivar {

namespace {

Engine::Node& Host(Engine::Scene& scene) {
  Engine::Node& root = scene.Root();
  for (const auto& child : root.Children()) {
    // A host already being destroyed is passed over, as a source added to it would go with it.
    if (child->Name() == SoundHandler::HOST_NAME && !child->IsDestroying()) return *child;
  }
  return scene.CreateNode(SoundHandler::HOST_NAME);
}

}  // namespace

SoundHandler::SoundHandler(Engine::AudioClipPtr clip, float volumeScale, bool loop)
    : audioClip_(std::move(clip)), volumeScale_(volumeScale), loop_(loop) {}

std::shared_ptr<SoundHandler> SoundHandler::CreateInstance(Engine::Scene& scene, Engine::AudioClipPtr clip,
                                                           float volumeScale, bool loop) {
  if (!clip) return nullptr;
  auto handler = std::make_shared<SoundHandler>(std::move(clip), volumeScale, loop);
  handler->audioSource_ = Engine::HandleOf(Host(scene).AddComponent<Engine::AudioSource>());
  // Play runs here and not in the constructor because shared_from_this needs a shared_ptr that
  // already owns the handler.
  handler->Play();
  return handler;
}

void SoundHandler::Play() {
  auto* source = audioSource_.Get();
  if (!source) return;
  if (loop_) {
    source->clip = audioClip_;
    source->SetVolume(volumeScale_);
    source->loop = true;
    source->Play();
    return;
  }
  source->PlayOneShot(audioClip_, volumeScale_);
  // The routine keeps the handler alive until the clip has ended, so a caller may drop it.
  source->StartRoutine(StopAfter(shared_from_this(), audioClip_->Length()));
}

Engine::Routine SoundHandler::StopAfter(std::shared_ptr<SoundHandler> handler, float seconds) {
  co_await Engine::WaitSecondsUnscaled{seconds};
  handler->Stop();
}

void SoundHandler::Stop() {
  if (isStopped_) return;
  isStopped_ = true;
  auto* source = audioSource_.Get();
  if (!source) return;
  // The callback holds the source's handle, not the handler, so the handler may be released during
  // the fade.
  source->FadeVolume(0, FADE_OUT_DURATION, [faded = audioSource_] {
    if (auto* s = faded.Get()) {
      s->Stop();
      s->Destroy();
    }
  });
}

}  // namespace Lumivar
