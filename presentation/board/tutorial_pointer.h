// TutorialPointer: keeps a tutorial object (a pointing hand, a bubble's tail) on the flask
// view it points at, every frame — the board lays the views out and animates them in and out,
// so a position taken once would drift. The object sits at `offset` in the view's own units,
// takes the view's scale, and may bob along `bobDirection`; a ring at the fingertip spreads
// and fades with each bob. With no view (none given, or the view went with a rebuilt board) it
// stays where it last was. It is placed in its own update, before the frame's animations
// run, so while the board itself animates it trails by at most a frame.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/node.h"
#include "engine/scene/vec2.h"
#include "engine/ui/image.h"

namespace Lumivar {

class TutorialPointer : public Engine::Component {
 public:
  // Where the object's pivot goes, in the view's units from the view's pivot.
  Engine::Vec2 offset{0, 0};
  // Follow the view's x only, at the object's own size (a bubble's tail under a caption that
  // stays put).
  bool horizontalOnly = false;
  // Canvas units the object bobs away from its place and back, once per `bobPeriod` seconds.
  float bobDistance = 0;
  float bobPeriod = 1;
  Engine::Vec2 bobDirection{0, 1};
  Engine::Handle<Engine::Image> ring;

  void Follow(Engine::Node& target);
  const Engine::Handle<Engine::Node>& Target() const { return target; }

  void OnEnabled() override;
  void OnUpdate() override;
  std::string TypeName() const override { return "TutorialPointer"; }

 private:
  void Place();

  Engine::Handle<Engine::Node> target;
  double shownAt = 0;
};

}  // namespace Lumivar
