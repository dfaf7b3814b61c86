// Button: a tappable control. Its target graphic is tinted by state (normal, pressed,
// disabled) with a cross-fade of fadeDuration; a tap (press and release on the button)
// raises onClick while the button and every canvas group above it are interactable.
//
// Subclasses change how a state looks (DoStateTransition: several graphics, sprite swaps) or
// what a tap does (OnPointerClick) — the game's toggle and multi-image buttons do both.
#pragma once

#include "common/event.h"
#include "engine/scene/handle.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_handler.h"

namespace Engine {

struct ColorBlock {
  Color normalColor = Color::White();
  Color pressedColor = Color::Rgba(0xC8C8C8FF);
  Color disabledColor = Color::Rgba(0xC8C8C880);
  float colorMultiplier = 1;
  float fadeDuration = 0.1f;
};

class Button : public Component, public IPointerHandler {
 public:
  enum class Transition { None, ColorTint };
  enum class SelectionState { Normal, Pressed, Disabled };

  Handle<Graphic> targetGraphic;  // the graphic on the same node when not set
  Transition transition = Transition::ColorTint;
  ColorBlock colors;
  Common::Event<> onClick;

  bool Interactable() const { return interactable_; }
  void SetInteractable(bool interactable);
  // Its own flag and every canvas group above it.
  bool IsInteractable() const;
  SelectionState CurrentState() const { return state_; }

  void OnEnabled() override;
  void OnUpdate() override;
  void OnPointerDown(const PointerEventData& data) override;
  void OnPointerUp(const PointerEventData& data) override;
  void OnPointerClick(const PointerEventData& data) override;

  Graphic* TargetGraphic() const;

 protected:
  virtual void DoStateTransition(SelectionState state, bool instant);
  // Colour of a state after the multiplier.
  Color StateColor(SelectionState state) const;
  // Re-evaluates the state (after interactable or group changes) and applies it.
  void RefreshState(bool instant);

 private:
  SelectionState Evaluate() const;
  bool interactable_ = true;
  bool pressed_ = false;
  SelectionState state_ = SelectionState::Normal;
  bool applied_ = false;
  const Graphic* appliedTo_ = nullptr;
};

}  // namespace Engine
