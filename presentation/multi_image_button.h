// The game's button family, all built on the engine's Button and its pointer path:
//
// MultiImageButton: the state tint goes to every graphic of `m_graphics` (icon, label and
//   plate light up together) instead of one target graphic.
// NotifyButton: shows `notifySprite` on `targetImage` while IsOn (a "something new" mark);
//   a tap refreshes the look, then clicks; the owner decides when the mark goes off.
// ToggleSpriteButton: a tap flips IsOn, refreshes the look, then clicks. Off is drawn with
//   the colour block's disabled colour, on with its normal one; pressing still shows the
//   pressed colour and releasing returns to the on/off look. Only a colour-tint transition
//   can show the look: anything else is a programming error (NotSupportedError).
// ToggleIconSwapSpriteButton: a ToggleSpriteButton whose `iconImage` shows `disabledSprite`
//   while off.
// InteractableSwapSpriteButton: the button's own image shows `disabledSprite` while the
//   button is not interactable; the state tint goes to its other graphics.
//
// A tap on a button that is not interactable does nothing, toggles included.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/render/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"

namespace Lumivar {

// A requested behaviour the component cannot provide (a toggle without a colour tint).
class NotSupportedError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

class MultiImageButton : public Engine::Button {
 public:
  std::vector<Engine::Handle<Engine::Graphic>> m_graphics;

  std::string TypeName() const override { return "MultiImageButton"; }

 protected:
  void DoStateTransition(SelectionState state, bool instant) override;
  // Sets every graphic of the list (but `except`) to the colour, cross-fading unless instant.
  void TintGraphics(Engine::Color color, bool instant, const Engine::Graphic* except = nullptr);
  // A sprite shown instead of an image's own, and taken back: the image's authored sprite is
  // remembered on the first override.
  struct SpriteOverride {
    Engine::SpritePtr original;
    bool active = false;
    void Apply(Engine::Image* image, const Engine::SpritePtr& sprite, bool on);
  };
};

class NotifyButton : public MultiImageButton {
 public:
  Engine::Handle<Engine::Image> targetImage;
  Engine::SpritePtr notifySprite;

  bool IsOn() const { return isOn_; }
  void SetIsOn(bool on);

  void OnEnabled() override;
  void OnPointerClick(const Engine::PointerEventData& data) override;
  std::string TypeName() const override { return "NotifyButton"; }

 private:
  void UpdateLook();
  bool isOn_ = true;
  SpriteOverride override_;
};

class ToggleSpriteButton : public MultiImageButton {
 public:
  bool IsOn() const { return isOn_; }
  void SetIsOn(bool on);

  void OnEnabled() override;
  void OnPointerClick(const Engine::PointerEventData& data) override;
  std::string TypeName() const override { return "ToggleSpriteButton"; }

 protected:
  void DoStateTransition(SelectionState state, bool instant) override;
  // The tint of the current on/off state; throws NotSupportedError without a colour tint.
  virtual void UpdateLook();
  Engine::Color LookColor() const;
  bool isOn_ = true;
};

class ToggleIconSwapSpriteButton : public ToggleSpriteButton {
 public:
  Engine::Handle<Engine::Image> iconImage;
  Engine::SpritePtr disabledSprite;

  std::string TypeName() const override { return "ToggleIconSwapSpriteButton"; }

 protected:
  void UpdateLook() override;

 private:
  SpriteOverride override_;
};

class InteractableSwapSpriteButton : public MultiImageButton {
 public:
  Engine::SpritePtr disabledSprite;

  std::string TypeName() const override { return "InteractableSwapSpriteButton"; }

 protected:
  void DoStateTransition(SelectionState state, bool instant) override;

 private:
  SpriteOverride override_;
};

}  // namespace Lumivar
