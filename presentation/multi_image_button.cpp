/*
 * Spreads a button's state colour over several graphics and swaps sprites for its on, off and
 * disabled looks. State changes come in through DoStateTransition, while SetIsOn, enabling and
 * clicks go through UpdateLook. Both lead to TintGraphics or to a SpriteOverride, which keeps the
 * replaced sprite so that it can be put back.
 */
#include "presentation/multi_image_button.h"

#include "engine/scene/node.h"

namespace Lumivar {

using Engine::Color;
using Engine::Graphic;

void MultiImageButton::TintGraphics(Color color, bool instant, const Graphic* except) {
  const float seconds = instant ? 0 : colors.fadeDuration;
  if (m_graphics.empty()) {
    // Without a list it behaves as a plain button on its target graphic.
    if (auto* graphic = TargetGraphic(); graphic && graphic != except) graphic->CrossFadeColor(color, seconds);
    return;
  }
  for (const auto& handle : m_graphics)
    if (auto* graphic = handle.Get(); graphic && graphic != except) graphic->CrossFadeColor(color, seconds);
}

void MultiImageButton::DoStateTransition(SelectionState state, bool instant) {
  if (transition != Transition::ColorTint) return;
  TintGraphics(StateColor(state), instant);
}

// The original is taken only on the step from off to on. With A showing, on with B stores A, on
// again with C still keeps A, and off brings A back. Off without an earlier on changes nothing.
void MultiImageButton::SpriteOverride::Apply(Engine::Image* image, const Engine::SpritePtr& sprite, bool on) {
  if (!image) return;
  if (on && !active) {
    original = image->sprite;
    active = true;
    image->sprite = sprite;
  } else if (on) {
    image->sprite = sprite;
  } else if (active) {
    image->sprite = original;
    active = false;
  }
}

// NotifyButton

void NotifyButton::SetIsOn(bool on) {
  isOn_ = on;
  UpdateLook();
}

void NotifyButton::UpdateLook() { override_.Apply(targetImage.Get(), notifySprite, isOn_); }

void NotifyButton::OnEnabled() {
  MultiImageButton::OnEnabled();
  UpdateLook();
}

void NotifyButton::OnPointerClick(const Engine::PointerEventData& data) {
  if (!IsInteractable()) return;
  // A click leaves isOn_ as it is; only SetIsOn changes it.
  UpdateLook();
  MultiImageButton::OnPointerClick(data);
}

// ToggleSpriteButton

void ToggleSpriteButton::SetIsOn(bool on) {
  isOn_ = on;
  UpdateLook();
}

Color ToggleSpriteButton::LookColor() const {
  // Off borrows the disabled colour, although the button can still be clicked.
  return StateColor(isOn_ ? SelectionState::Normal : SelectionState::Disabled);
}

void ToggleSpriteButton::UpdateLook() {
  // While inactive only the flag is kept; OnEnabled shows it later.
  if (!IsActiveAndEnabled()) return;
  if (transition != Transition::ColorTint)
    throw NotSupportedError("ToggleSpriteButton on " + (GetNode() ? GetNode()->Path() : std::string("?")) +
                            ": only a colour-tint transition can show on and off");
  TintGraphics(LookColor(), true);
}

void ToggleSpriteButton::DoStateTransition(SelectionState state, bool instant) {
  if (transition != Transition::ColorTint) return;
  // At rest the button shows its on/off look; pressed and disabled look as usual.
  TintGraphics(state == SelectionState::Normal ? LookColor() : StateColor(state), instant);
}

void ToggleSpriteButton::OnEnabled() {
  MultiImageButton::OnEnabled();
  UpdateLook();
}

void ToggleSpriteButton::OnPointerClick(const Engine::PointerEventData& data) {
  if (!IsInteractable()) return;
  // Flipped before the base handler runs, so whatever that calls reads the new value.
  isOn_ = !isOn_;
  UpdateLook();
  MultiImageButton::OnPointerClick(data);
}

// ToggleIconSwapSpriteButton

void ToggleIconSwapSpriteButton::UpdateLook() {
  ToggleSpriteButton::UpdateLook();
  // Runs even while the button is inactive, when the base call returns without tinting.
  override_.Apply(iconImage.Get(), disabledSprite, !isOn_);
}

// InteractableSwapSpriteButton

void InteractableSwapSpriteButton::DoStateTransition(SelectionState state, bool instant) {
  auto* own = GetNode() ? GetNode()->GetComponent<Engine::Image>() : nullptr;
  // Swapped before the transition check, so it works with any transition type. The button's own
  // image is then left out of the tint, since its sprite already shows the state.
  override_.Apply(own, disabledSprite, state == SelectionState::Disabled);
  if (transition != Transition::ColorTint) return;
  TintGraphics(StateColor(state), instant, own);
}

}  // namespace Lumivar
