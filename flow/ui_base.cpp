/*
 * Turns show and hide calls into changes of one canvas group's alpha and input flags. Animate and
 * SetShownImmediately both start with BeginChange, which stops the running fade, so no older
 * routine overwrites the new alpha. After that, Animate starts Fade or sets the alpha itself.
 */
#include "flow/ui_base.h"

#include <algorithm>

#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace Lumivar {

Engine::CanvasGroup* UIBase::CanvasGroup() {
  if (auto* group = canvasGroup.Get()) return group;
  Engine::Node* node = GetNode();
  if (!node) return nullptr;
  auto* group = node->GetComponent<Engine::CanvasGroup>();
  if (!group) group = &node->AddComponent<Engine::CanvasGroup>();
  canvasGroup = Engine::HandleOf(*group);
  return group;
}

void UIBase::SetCanvasGroup(Engine::CanvasGroup* group) {
  canvasGroup = group ? Engine::HandleOf(*group) : Engine::Handle<Engine::CanvasGroup>();
}

void UIBase::Show() { Animate(true); }

void UIBase::Hide() { Animate(false); }

void UIBase::Animate(bool fade) {
  Engine::CanvasGroup* group = BeginChange(fade);
  if (!group) return;
  const float target = fade ? 1.0f : 0.0f;
  if (animationTime > 0 && IsActiveAndEnabled()) fadeRoutine = StartRoutine(Fade(target));
  // BeginChange cleared the handle, so an empty one here means no fade was started and the target
  // must be set directly.
  if (!fadeRoutine) group->alpha = target;
}

void UIBase::SetShownImmediately(bool value) {
  if (Engine::CanvasGroup* group = BeginChange(value)) group->alpha = value ? 1.0f : 0.0f;
}

Engine::CanvasGroup* UIBase::BeginChange(bool show) {
  Engine::CanvasGroup* group = CanvasGroup();
  if (!group) return nullptr;
  shown = show;
  StopRoutine(fadeRoutine);
  fadeRoutine = {};
  // Input follows the call at once; only the picture fades.
  group->interactable = show;
  group->blocksRaycasts = show;
  return group;
}

Engine::Routine UIBase::Fade(float target) {
  Engine::CanvasGroup* group = CanvasGroup();
  if (!group) co_return;
  const Engine::Handle<Engine::CanvasGroup> handle = Engine::HandleOf(*group);
  const float start = group->alpha;
  const double duration = animationTime;
  double elapsed = 0;
  // The tolerance spares an extra frame when the summed frame times fall a rounding error short of
  // the duration.
  while (elapsed + Engine::TIME_EPSILON < duration) {
    elapsed += GetScene().Time().deltaTime;
    const double t = std::clamp(elapsed / duration, 0.0, 1.0);
    // The group may be replaced or destroyed while the fade runs.
    Engine::CanvasGroup* current = handle.Get();
    if (!current) co_return;
    // Hiding from 0.8 over 0.25 s, an elapsed 0.1 s gives t = 0.4 and alpha 0.8 - 0.8 * 0.4 =
    // 0.48.
    current->alpha = t + Engine::TIME_EPSILON >= 1.0 ? target : static_cast<float>(start + (target - start) * t);
    co_await Engine::WaitFrame{};
  }
}

}  // namespace Lumivar
