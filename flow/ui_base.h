// UIBase: the base of every view and pop-up of the game. It owns the view's show and hide fade.
//
// Contract:
// - Show() fades the view's canvas group to fully visible, Hide() to invisible, both over
//   animationTime seconds (0.25 unless set) of scaled frame time, linearly, from whatever
//   transparency the group has when the call is made.
// - Input follows the call, not the picture: Show() makes the view interactable and hit-testable
//   at once (it takes taps before it is fully visible), Hide() cuts both off at once (a view
//   that begins to hide takes no further tap although it stays partly visible for a moment).
// - The fade advances once at the call (by the current frame's time) and then once per frame,
//   and ends on the first frame that begins with the elapsed time at or past animationTime; the
//   last step lands exactly on the target. A new Show/Hide replaces a fade still running.
// - A view that is not active in the scene (no routine can run on it), or whose animationTime
//   is 0 or less, jumps to the target at once.
// - The canvas group is the one set in the scene; when none is set, the one on the view's own
//   node (added there if the node has none).
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/routine.h"
#include "engine/ui/canvas_group.h"

namespace Lumivar {

class UIBase : public Engine::Component {
 public:
  static constexpr float DEFAULT_ANIMATION_TIME = 0.25f;

  Engine::Handle<Engine::CanvasGroup> canvasGroup;
  float animationTime = DEFAULT_ANIMATION_TIME;

  virtual Engine::CanvasGroup* CanvasGroup();
  virtual void SetCanvasGroup(Engine::CanvasGroup* group);
  virtual void Show();
  virtual void Hide();
  virtual void Animate(bool fade);

  // Shows or hides with no fade (a view's state when the scene is built).
  void SetShownImmediately(bool shown);
  // The target of the last Show/Hide (true for a view never hidden).
  bool IsShown() const { return shown; }
  bool IsFading() const { return IsRoutineRunning(fadeRoutine); }

  std::string TypeName() const override { return "UIBase"; }

 protected:
  // One fade from the current transparency to `target` (the routine Animate starts).
  Engine::Routine Fade(float target);

 private:
  // Stops a running fade and applies the new target's input flags; the group, if any.
  Engine::CanvasGroup* BeginChange(bool show);

  Engine::RoutineHandle fadeRoutine;
  bool shown = true;
};

}  // namespace Lumivar
