// SavedProgressNotice: tells the player, once, that a damaged save cost some progress. The store
// salvages what it can before the scene exists; this shows the message pop-up as soon as
// start-up has run (the texts are loaded then) and no consent form covers the game.
#pragma once

#include <functional>

#include "engine/scene/component.h"

namespace Lumivar {

class UIPopUpView;

class SavedProgressNotice : public Engine::Component {
 public:
  UIPopUpView* popUp = nullptr;
  // Start-up has run and nothing full-screen hides the message.
  std::function<bool()> canShow;

  std::string TypeName() const override { return "SavedProgressNotice"; }

 protected:
  void OnUpdate() override;
};

}  // namespace Lumivar
