// StandartTutorial: one step of the tutorial shown over the standard board while a tutorial
// preset is played — pointing fingers and captions, which are scene objects the step shows and
// hides. The handler enables the step with the board's flask views in board order and passes
// it every tap a flask view accepts.
//
// StandartTutorialLevel1 (the two-flask lesson): the hands always show the next right move —
// the first pour of a shortest win from the board as it stands. With nothing lifted, finger1
// and its caption point at the flask to pick up; with a flask lifted, finger2 and the pour
// caption point at where it goes; while a pour is in flight no hand shows, and the returned
// pour brings the next one (after the first of the lesson's two pours that is the first flask
// again, not the one that just received). A hold on the second flask (its receive count + 1)
// keeps it from being picked first; the first tap the step receives — on either flask —
// releases it, exactly once. A step disabled before that tap releases the hold itself, so the
// flask's receive count is always true.
// StandartTutorialLevel2: a caption while the level is played; taps change nothing.
//
// The views are held weakly: a rebuilt board (undo, restart, the extra flask) discards them, and
// a step never touches a view that is gone. The board hands the active step its new views
// (OnFlasksRebuilt): the hints follow them, and a hold still pending moves to the new second
// flask.
#pragma once

#include <cstddef>
#include <optional>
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
  // The board settled after a tap it took or a pour's return; `selected` is the lifted view.
  virtual void OnBoardChanged(const UIFlask* selected);

  // The board index of the flask a shown hand points at; none when no hand shows.
  std::optional<std::size_t> PointedFlask() const;

  // The text of the first caption this step shows now (a forced break a new line), empty when
  // none shows.
  std::string VisibleText() const;
  std::string TypeName() const override { return "StandartTutorial"; }

 protected:
  // Shows a scene object with a short fade and pop; Hide takes it away at once.
  static void Show(const Engine::Handle<Engine::Node>& object);
  static void Hide(const Engine::Handle<Engine::Node>& object);
  // Points the object's TutorialPointer, if it has one, at the flask view.
  void PointAt(const Engine::Handle<Engine::Node>& object, std::size_t flaskIndex) const;
  // The hands this step shows, for PointedFlask.
  virtual std::vector<Engine::Handle<Engine::Node>> Hands() const { return {}; }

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
  void OnBoardChanged(const UIFlask* selected) override;

  std::string TypeName() const override { return "StandartTutorialLevel1"; }

 protected:
  std::vector<Engine::Handle<Engine::Node>> Hands() const override { return {finger1, finger2}; }

 private:
  void ShowNextMove(const UIFlask* selected);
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
