// UIAdButton: a game-screen button whose action may require watching an advertisement; the ad
// icon on it tells the player so. UIAdTextButton adds a label (the undo counter).
//
// The icon follows `isAdIconEnabled` from the first time the button is enabled on (the scene
// sets the fields after creating the component), and SetAdIconEnabled at any time after.
#pragma once

#include <string>

#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace Lumivar {

class UIAdButton : public Engine::Component {
 public:
  Engine::Handle<Engine::Button> targetButton;
  Engine::Handle<Engine::Node> targetAdIcon;
  bool isAdIconEnabled = false;

  void SetAdIconEnabled(bool enabled);
  bool Interactable() const;
  void SetInteractable(bool interactable);

  void OnEnabled() override;
  std::string TypeName() const override { return "UIAdButton"; }

 private:
  bool applied_ = false;
};

class UIAdTextButton : public UIAdButton {
 public:
  Engine::Handle<Engine::Text> targetText;

  std::string Text() const;
  void SetText(std::string text);

  std::string TypeName() const override { return "UIAdTextButton"; }
};

}  // namespace Lumivar
