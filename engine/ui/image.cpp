/*
 * Draws a sprite, or a plain quad without one, into the node's local rectangle. DrawBegin first
 * shrinks that rectangle when the aspect must be kept, then stretches, slices or partly fills what
 * is left, so all three types work on the adjusted area.
 */
#include "engine/ui/image.h"

#include <algorithm>

#include "engine/scene/node.h"

namespace Engine {

void Image::SetSprite(const std::string& name) { sprite = SpriteLibrary::Shared().Get(name); }

void Image::DrawBegin(DrawContext& context) {
  const Color tint = DrawColor(context);
  if (tint.a <= 0) return;
  Rect local = GetNode()->Rect().LocalRect();
  if (!sprite) {
    context.renderer.FillQuad(context.ScreenQuad(*GetNode(), local), tint);
    return;
  }
  // The size checks keep both divisions below away from zero.
  if (preserveAspect && sprite->Width() > 0 && sprite->Height() > 0 && local.width > 0 && local.height > 0) {
    const float aspect = static_cast<float>(sprite->Width()) / sprite->Height();
    // A rectangle wider than the sprite is narrowed, otherwise it is made lower. A square sprite
    // in 200 × 100 gets w = 100 and moves right by 50.
    if (local.width / local.height > aspect) {
      float w = local.height * aspect;
      local.x += (local.width - w) / 2;
      local.width = w;
    } else {
      float h = local.width / aspect;
      local.y += (local.height - h) / 2;
      local.height = h;
    }
  }
  switch (type) {
    case Type::Simple:
      context.renderer.DrawSprite(sprite, context.ScreenQuad(*GetNode(), local), tint);
      break;
    case Type::Sliced:
      context.renderer.DrawSliced(sprite, context.ScreenQuad(*GetNode(), local), tint,
                                  context.scaler.scale * GetNode()->Rect().LossyScale().x * pixelsPerUnitMultiplier);
      break;
    case Type::Filled: {
      const float amount = std::clamp(fillAmount, 0.0f, 1.0f);
      if (amount <= 0) return;
      UvRect uv;
      Rect part = local;
      // Rectangle and texture range are cut by the same share, so the sprite is revealed rather
      // than squeezed. At 0.25 from the right in a 200-wide box, the part is 50 wide, starts 150
      // in and samples from u0 = 0.75.
      if (fillMethod == FillMethod::Horizontal) {
        part.width = local.width * amount;
        if (fillOrigin == 1) {
          part.x = local.x + local.width - part.width;
          uv.u0 = 1 - amount;
        } else {
          uv.u1 = amount;
        }
      } else {
        part.height = local.height * amount;
        // Sprite rows run top-down while the canvas runs bottom-up.
        if (fillOrigin == 1) {
          part.y = local.y + local.height - part.height;
          uv.v1 = amount;
        } else {
          uv.v0 = 1 - amount;
        }
      }
      context.renderer.DrawSprite(sprite, context.ScreenQuad(*GetNode(), part), tint, uv);
      break;
    }
  }
}

}  // namespace Engine
