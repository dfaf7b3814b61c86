#include "engine/ui/text.h"

#include <SDL_ttf.h>

#include <cmath>

#include "engine/scene/node.h"

namespace Engine {

Text::Text() : font(Font::Default()) {}

std::vector<std::string> Text::Layout(int pixelSize, float wrapWidthPixels) const {
  if (!font) return {};
  Font& face = *font;
  return LayoutText(text, wrap ? wrapWidthPixels : 0,
                    [&](std::string_view piece) { return MeasureWithFont(face, pixelSize, piece); });
}

std::vector<std::string> Text::LayoutLines(float pixelsPerUnit) const {
  const int pixelSize = static_cast<int>(std::lround(fontSize * pixelsPerUnit));
  const float width = GetNode() ? GetNode()->Rect().Size().x * pixelsPerUnit : 0;
  return Layout(std::max(pixelSize, 1), width);
}

void Text::DrawBegin(DrawContext& context) {
  const Color tint = DrawColor(context);
  if (tint.a <= 0 || text.empty() || !font) return;
  const float pixelsPerUnit = context.scaler.scale * GetNode()->Rect().LossyScale().x;
  const int pixelSize = static_cast<int>(std::lround(fontSize * pixelsPerUnit));
  if (pixelSize < 1 || pixelsPerUnit <= 0) return;
  const Rect local = GetNode()->Rect().LocalRect();
  const float wrapWidth = local.width * pixelsPerUnit;

  CacheKey key{text, font.get(), pixelSize, static_cast<int>(std::lround(wrapWidth)), alignment, lineSpacing};
  if (!cached_ || !(key == cacheKey_)) {
    TTF_Font* face = font->AtSize(pixelSize);
    const float lineHeight = face ? TTF_FontLineSkip(face) * lineSpacing : 0;
    cached_ = RenderTextLines(*font, pixelSize, Layout(pixelSize, wrapWidth), alignment, lineHeight);
    cacheKey_ = std::move(key);
  }
  if (!cached_) return;

  const float w = cached_->Width() / pixelsPerUnit;
  const float h = cached_->Height() / pixelsPerUnit;
  Rect place{local.x, local.y, w, h};
  switch (alignment) {
    case TextAlign::Left: break;
    case TextAlign::Center: place.x = local.x + (local.width - w) / 2; break;
    case TextAlign::Right: place.x = local.x + local.width - w; break;
  }
  switch (verticalAlignment) {
    case VerticalAlign::Top: place.y = local.y + local.height - h; break;
    case VerticalAlign::Middle: place.y = local.y + (local.height - h) / 2; break;
    case VerticalAlign::Bottom: break;
  }
  // Whole pixels keep unrotated glyphs crisp.
  Quad quad = context.ScreenQuad(*GetNode(), place);
  if (std::fabs(quad[1].y - quad[0].y) < 0.01f) {
    const Point snap{std::round(quad[0].x) - quad[0].x, std::round(quad[0].y) - quad[0].y};
    for (Point& p : quad) p = p + snap;
  }
  context.renderer.DrawSprite(cached_, quad, tint);
}

}  // namespace Engine
