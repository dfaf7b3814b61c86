/*
 * Derives a button's look from its own flag, the canvas groups above it and whether it is pressed.
 * Pointer events, SetInteractable and the per-frame update all lead to RefreshState, which starts
 * a transition only when the state or the target graphic has changed. Clicks are checked
 * separately before onClick is raised.
 */
#include "engine/ui/button.h"

#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas_group.h"

namespace Engine {

Graphic* Button::TargetGraphic() const {
  if (auto* target = targetGraphic.Get()) return target;
  return GetNode() ? GetNode()->GetComponent<Graphic>() : nullptr;
}

void Button::SetInteractable(bool interactable) {
  if (interactable_ == interactable) return;
  interactable_ = interactable;
  // Forgets a press in progress, so enabling the button again shows Normal until the next pointer
  // down.
  if (!interactable) pressed_ = false;
  RefreshState(false);
}

bool Button::IsInteractable() const {
  return interactable_ && (!GetNode() || CanvasGroup::Effective(*GetNode()).interactable);
}

Button::SelectionState Button::Evaluate() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  return pressed_ ? SelectionState::Pressed : SelectionState::Normal;
}

Color Button::StateColor(SelectionState state) const {
  Color c = colors.normalColor;
  if (state == SelectionState::Pressed) c = colors.pressedColor;
  if (state == SelectionState::Disabled) c = colors.disabledColor;
  // The multiplier scales alpha as well: 0.5 halves the opacity along with the colour.
  return {c.r * colors.colorMultiplier, c.g * colors.colorMultiplier, c.b * colors.colorMultiplier,
          c.a * colors.colorMultiplier};
}

void Button::RefreshState(bool instant) {
  SelectionState next = Evaluate();
  const Graphic* graphic = TargetGraphic();
  // A target graphic attached or replaced after the button takes the current look at once.
  if (applied_ && graphic != appliedTo_) instant = true;
  // OnUpdate gets here every frame; without this return the cross-fade would be started anew each
  // time.
  if (applied_ && next == state_ && graphic == appliedTo_) return;
  state_ = next;
  applied_ = true;
  appliedTo_ = graphic;
  DoStateTransition(state_, instant);
}

void Button::DoStateTransition(SelectionState state, bool instant) {
  if (transition != Transition::ColorTint) return;
  if (auto* graphic = TargetGraphic()) graphic->CrossFadeColor(StateColor(state), instant ? 0 : colors.fadeDuration);
}

void Button::OnEnabled() {
  pressed_ = false;
  // Makes RefreshState apply the look even if state and graphic are the same as before.
  applied_ = false;
  RefreshState(true);
}

void Button::OnUpdate() {
  // Canvas groups above may have changed their interactivity since the last frame.
  RefreshState(false);
}

void Button::OnPointerDown(const PointerEventData&) {
  if (!IsInteractable()) return;
  pressed_ = true;
  RefreshState(false);
}

void Button::OnPointerUp(const PointerEventData&) {
  // Cleared without an interactable check, so a press also ends when a group was disabled in the
  // meantime.
  pressed_ = false;
  RefreshState(false);
}

void Button::OnPointerClick(const PointerEventData&) {
  if (!IsInteractable() || !IsActiveAndEnabled()) return;
  onClick.Raise();
}

}  // namespace Engine
