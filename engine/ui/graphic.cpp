/*
 * Fades a graphic's tint over time and decides whether a point hits it. CrossFadeColor records
 * only the start, target and duration; OnUpdate moves the tint on by each frame's unscaled time,
 * and DrawColor multiplies the current tint in when drawing.
 */
#include "engine/ui/graphic.h"

#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/ui/mask.h"

namespace Engine {

void Graphic::CrossFadeColor(Color target, float seconds) {
  // Zero seconds takes this path, so AdvanceTint never divides by a zero duration.
  if (seconds <= 0) {
    tint_ = tintTo_ = target;
    tinting_ = false;
    return;
  }
  // Starting from the tint as it is now lets a fade that interrupts another continue without a
  // jump.
  tintFrom_ = tint_;
  tintTo_ = target;
  tintDuration_ = seconds;
  tintElapsed_ = 0;
  tinting_ = true;
}

void Graphic::AdvanceTint(float seconds) {
  if (!tinting_) return;
  tintElapsed_ += seconds;
  float t = tintElapsed_ / tintDuration_;
  if (t >= 1) {
    tint_ = tintTo_;
    tinting_ = false;
  } else {
    tint_ = Lerp(tintFrom_, tintTo_, t);
  }
}

void Graphic::OnUpdate() {
  if (!tinting_ || !GetNode()) return;
  AdvanceTint(GetNode()->GetScene().Time().unscaledDeltaTime);
  // Checked again because AdvanceTint may just have ended the fade; a finished one asks for no
  // more frames.
  if (tinting_) GetNode()->GetScene().RequestFrame();
}

Color Graphic::DrawColor(const DrawContext& context) const {
  Color c = color * tint_;
  c.a *= context.alpha;
  return c;
}

bool Graphic::HitTest(Vec2 canvasPoint) const {
  const Node* node = GetNode();
  if (!node || !node->Rect().ContainsWorldPoint(canvasPoint)) return false;
  // The cheap rectangle test has passed; now one enabled mask above that excludes the point is
  // enough to reject it.
  for (const Node* n = node->Parent(); n; n = n->Parent()) {
    if (auto* mask = n->GetComponent<Mask>(); mask && mask->IsEnabled() && !mask->Contains(canvasPoint)) return false;
  }
  if (auto* mask = node->GetComponent<Mask>(); mask && mask->IsEnabled() && !mask->Contains(canvasPoint)) return false;
  return true;
}

}  // namespace Engine
