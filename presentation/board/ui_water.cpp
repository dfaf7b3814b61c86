/*
 * Plays a short swell on the liquid's surface by animating one value, from which Apply derives the
 * band's height. The node is active only while a ripple plays.
 */
#include "presentation/board/ui_water.h"

#include "engine/scene/node.h"
#include "engine/tween/tweens.h"

namespace Lumivar {

void UIWater::OnCreated() {
  if (!image) image = Engine::HandleOf<Engine::Image>(*GetNode()->GetComponent<Engine::Image>());
  GetNode()->SetActive(false);
}

void UIWater::SetColor(Engine::Color color) {
  // Lighter than the liquid: the swell reads as the surface catching the light.
  if (auto* img = image.Get()) img->color = Engine::Lerp(color, Engine::Color::White(), 0.18f);
}

void UIWater::Apply() {
  Engine::RectTransform& rect = GetNode()->Rect();
  // A swell of 50 with a tuck of 6 draws 56; at zero the tuck goes too, so no strip remains.
  rect.sizeDelta.y = swell > 0 ? swell + tuck : 0;
}

void UIWater::AnimateWater(float animTime, float newSpeed) {
  Engine::Node& node = *GetNode();
  node.SetActive(true);
  speed = newSpeed;
  // Stops the earlier ripple, whose closing callback would otherwise hide the node midway through
  // this one.
  motion.Kill();
  auto sequence = Engine::Tweens::Sequence(node.GetScene());
  auto up = Engine::Tweens::To(
      node.GetScene(), [this] { return swell; },
      [this](float v) {
        swell = v;
        Apply();
      },
      waterSizeY, animTime * 0.3f);
  // The rise takes 30% of animTime and the fall 70%: 0.3 and 0.7 seconds of a one-second ripple.
  up.SetEase(Engine::Ease::OutSine);
  auto down = Engine::Tweens::To(
      node.GetScene(), [this] { return swell; },
      [this](float v) {
        swell = v;
        Apply();
      },
      0, animTime * 0.7f);
  down.SetEase(Engine::Ease::InOutSine);
  sequence.Append(up).Append(down).AppendCallback([this] { GetNode()->SetActive(false); });
  sequence.SetTarget(this).SetLink(node);
  motion = sequence;
}

}  // namespace Lumivar
