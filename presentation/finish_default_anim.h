// FinishDefaultAnim: the finish screen's level-complete animation: the title pops up from
// nothing (with a little overshoot) while confetti bursts.
//
// Reset(): title at scale 0 at once. Play(): title to scale 1 over textScaleAnimTime, and the
// particles start.
#pragma once

#include "presentation/result_anim.h"

namespace Lumivar {

class FinishDefaultAnim : public ResultAnim {
 public:
  Engine::Handle<Engine::Node> textTransform;
  float textScaleAnimTime = 1;

  void Reset() override;
  void Play() override;

  std::string TypeName() const override { return "FinishDefaultAnim"; }
};

}  // namespace Lumivar
