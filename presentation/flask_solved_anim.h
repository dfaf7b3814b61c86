// FlaskSolvedAnim: the burst a flask plays when it becomes full of one colour: a glow in the
// liquid's colour with sparkles, shown for hideDelay seconds; the effect removes itself after
// destroyTime seconds.
//
// It sits at its parent's origin when created (the flask puts it at its mouth). Reset() is
// Hide(). Play(): Show(), particles, Hide() after hideDelay, the node destroyed after
// destroyTime (both counted from Play).
#pragma once

#include "engine/ui/image.h"
#include "presentation/result_anim.h"

namespace Lumivar {

class FlaskSolvedAnim : public ResultAnim {
 public:
  float hideDelay = 2;
  float destroyTime = 4;
  Engine::Handle<Engine::Image> lightImage;

  void SetLightColor(Engine::Color color);
  void Reset() override { Hide(); }
  void Play() override;

  void OnCreated() override;
  std::string TypeName() const override { return "FlaskSolvedAnim"; }

 private:
  Engine::Routine HideThenDestroy(float hideDelay, float destroyTime);
};

}  // namespace Lumivar
