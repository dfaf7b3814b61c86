#include "presentation/board/tutorial_pointer.h"

#include <cmath>
#include <numbers>

#include "engine/scene/scene.h"

namespace Lumivar {

using Engine::Node;
using Engine::Vec2;

namespace {

// The ring spreads from this share of its full size and fades out as it grows.
constexpr float RING_START_SCALE = 0.35f;
constexpr float RING_ALPHA = 0.85f;

}  // namespace

void TutorialPointer::Follow(Node& view) {
  target = view.GetHandle();
  Place();
}

void TutorialPointer::OnEnabled() {
  shownAt = GetScene().Time().time;
  Place();
}

void TutorialPointer::OnUpdate() {
  Place();
  // The bob is drawn from the clock, not a tween: it needs every frame while it moves.
  if (bobDistance != 0 && bobPeriod > 0) GetScene().RequestFrame();
}

void TutorialPointer::Place() {
  Node* view = target.Get();
  Node& self = *GetNode();
  Node* parent = self.Parent();
  if (!view || !parent) return;
  const Vec2 viewScale = view->Rect().LossyScale();
  const Vec2 parentScale = parent->Rect().LossyScale();
  if (parentScale.x <= 0 || parentScale.y <= 0) return;
  if (!horizontalOnly) self.Rect().localScale = {viewScale.x / parentScale.x, viewScale.y / parentScale.y};

  // 0 at rest, 1 furthest away; eased both ways so the hand slows at each end like a real tap.
  const double since = GetScene().Time().time - shownAt;
  const float phase = bobPeriod > 0 ? static_cast<float>(std::fmod(since, bobPeriod) / bobPeriod) : 0;
  const float away = 0.5f - 0.5f * std::cos(2 * std::numbers::pi_v<float> * phase);

  Vec2 rest = view->Rect().LocalToWorld().Apply(offset);
  if (horizontalOnly) rest.y = self.Rect().Position().y;
  self.Rect().SetPosition(rest + bobDirection * (bobDistance * away * viewScale.y));

  if (auto* image = ring.Get()) {
    // Spreads from where the fingertip touches, fading out before the next touch.
    Node& node = *image->GetNode();
    const float scale = RING_START_SCALE + (1 - RING_START_SCALE) * phase;
    node.Rect().localScale = {scale, scale};
    node.Rect().SetPosition(rest);
    image->color.a = RING_ALPHA * (1 - phase) * (1 - phase);
  }
}

}  // namespace Lumivar
