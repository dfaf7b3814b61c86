// UIWater: the ripple on the liquid's surface while liquid pours in or out: a lighter band of
// the liquid's colour that swells above the surface and settles back. The flask keeps its
// node on the surface; `speed` is the stream direction (−1 or +1), kept for the look of the
// ripple.
#pragma once

#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "presentation/ui_color.h"

namespace Lumivar {

class UIWater : public Engine::Component {
 public:
  float waterSizeY = 50;
  // How far the ripple reaches down under the surface (column units), hidden by the liquid drawn
  // over it: a renderer that rounds the ripple's edge to whole pixels would otherwise leave a
  // line of the backdrop between the two.
  float tuck = 6;
  Engine::Handle<Engine::Image> image;

  // The animator's float parameter "speed".
  float Speed() const { return speed; }
  void AnimateWater(float animTime, float speed);
  void SetColor(Engine::Color color);
  // Height of the swell above the surface right now.
  float Swell() const { return swell; }
  bool IsPlaying() const { return motion.IsActive(); }

  void OnCreated() override;
  std::string TypeName() const override { return "UIWater"; }

 private:
  void Apply();
  float speed = 0;
  float swell = 0;
  Engine::TweenHandle motion;
};

}  // namespace Lumivar
