// StandartTutorial: one step of the tutorial shown over the standard board while a tutorial
// preset is played — pointing fingers and captions, which are scene objects the step shows and
// hides. The handler enables the step with the board's flask views in board order and passes
// it every tap a flask view accepts.
//
// StandartTutorialLevel1 (the two-flask lesson): finger1 over the first flask, and a hold on
// the second flask (its receive count + 1) so it cannot be picked first. The first tap the
// step receives — on either flask — moves on: finger2 over the second flask and the caption,
// and the hold is released, exactly once. A step disabled before that tap releases the hold
// itself, so the flask's receive count is always true.
// StandartTutorialLevel2: a caption while the level is played; taps change nothing.
//
// The views are held weakly: a rebuilt board (undo, restart, the extra flask) discards them, and
// a step never touches a view that is gone. The board hands the active step its new views
// (OnFlasksRebuilt): the hints follow them, and a hold still pending moves to the new second
// flask.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/node.h"
#include "presentation/board/ui_flask.h"

namespace Lumivar {

class StandartTutorial : public Engine::Component {
 public:
  // Keeps the flask views.
  virtual void Enable(const std::vector<UIFlask*>& flasks);
  virtual void Disable();
  virtual void OnFlaskClicked(UIFlask& flask);
  // The board was rebuilt while the step is active: the same level, new views.
  virtual void OnFlasksRebuilt(const std::vector<UIFlask*>& flasks);

  // The text of the first caption this step shows now, empty when none shows.
  std::string VisibleText() const;
  std::string TypeName() const override { return "StandartTutorial"; }

 protected:
  // Shows a scene object with a short fade and pop; Hide takes it away at once.
  static void Show(const Engine::Handle<Engine::Node>& object);
  static void Hide(const Engine::Handle<Engine::Node>& object);
  // Points the object's TutorialPointer, if it has one, at the flask view.
  void PointAt(const Engine::Handle<Engine::Node>& object, std::size_t flaskIndex) const;

  std::vector<Engine::Handle<UIFlask>> flasks;
};

class StandartTutorialLevel1 : public StandartTutorial {
 public:
  Engine::Handle<Engine::Node> finger1;
  Engine::Handle<Engine::Node> finger2;
  Engine::Handle<Engine::Node> text;

  void Enable(const std::vector<UIFlask*>& flasks) override;
  void Disable() override;
  void OnFlaskClicked(UIFlask& flask) override;
  void OnFlasksRebuilt(const std::vector<UIFlask*>& flasks) override;

  std::string TypeName() const override { return "StandartTutorialLevel1"; }

 private:
  void Bind(const std::vector<UIFlask*>& views);
  void HoldSecondFlask();
  void ReleaseHold();

  Engine::Handle<UIFlask> heldFlask;
  bool holding = false;
};

class StandartTutorialLevel2 : public StandartTutorial {
 public:
  Engine::Handle<Engine::Node> text;

  void Enable(const std::vector<UIFlask*>& flasks) override;
  void Disable() override;
  std::string TypeName() const override { return "StandartTutorialLevel2"; }
};

}  // namespace Lumivar
