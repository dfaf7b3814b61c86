/*
 * Chooses a pixel size, lays the words out at that size and draws the rendered lines as one
 * sprite. Measure judges a single size, FitAlone picks the size for this text, and Fit lowers it
 * to the smallest size in the size group. DrawBegin goes through this only when its cache key
 * changes; placing and tinting happen on every draw.
 */
#include "engine/ui/text.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/scene/node.h"

namespace Engine {

Text::Text() : font(Font::Default()) {}

Text::Fitted Text::Measure(int pixelSize, float boxWidth, float boxHeight, bool breakWords) const {
  Fitted out;
  out.pixelSize = pixelSize;
  if (!font) return out;
  Font& face = *font;
  auto measure = [&](std::string_view piece) { return MeasureWithFont(face, pixelSize, piece); };
  out.lines = LayoutText(text, wrap ? boxWidth : 0, measure, breakWords);
  // An empty text keeps a zero extent and counts as fitting.
  if (text.empty()) return out;
  for (const auto& line : out.lines) out.width = std::max(out.width, measure(line));
  // Line spacing applies only between lines, and the last one adds its full height: three lines
  // with skip 50, spacing 1.2 and height 48 take 50 × 1.2 × 2 + 48 = 168.
  if (TTF_Font* sized = face.AtSize(pixelSize)) {
    out.height = TTF_FontLineSkip(sized) * lineSpacing * static_cast<float>(out.lines.size() - 1) +
                 static_cast<float>(TTF_FontHeight(sized));
  }
  // Half a pixel of slack: the box and the glyphs are both rounded to whole pixels.
  out.fits = out.width <= boxWidth + 0.5f && out.height <= boxHeight + 0.5f;
  return out;
}

Text::Fitted Text::Fit(float pixelsPerUnit) const {
  Fitted alone = FitAlone(pixelsPerUnit);
  const int group = GroupPixelSize(pixelsPerUnit);
  // A group size at or above this text's own is ignored, so a group can shrink a text but never
  // enlarge it.
  if (group <= 0 || group >= alone.pixelSize || !GetNode()) return alone;
  const Rect box = GetNode()->Rect().LocalRect();
  return Measure(group, box.width * pixelsPerUnit, box.height * pixelsPerUnit, !alone.fits);
}

// Takes the minimum over the peers, skipping dead and inactive ones so that a hidden text does not
// shrink the others. It asks for each peer's size on its own, not its grouped size, which would
// make the peers call each other endlessly.
int Text::GroupPixelSize(float pixelsPerUnit) const {
  int smallest = 0;
  for (const auto& handle : sizeGroup) {
    const Text* peer = handle.Get();
    if (!peer || !peer->GetNode() || !peer->GetNode()->ActiveInHierarchy()) continue;
    const int size = peer->GroupMemberSize(pixelsPerUnit);
    if (smallest == 0 || size < smallest) smallest = size;
  }
  return smallest;
}

// Asked for every member by every member each frame: remembered until the words, face, size or
// box change.
int Text::GroupMemberSize(float pixelsPerUnit) const {
  const Rect box = GetNode()->Rect().LocalRect();
  // Every input of FitAlone must be in this key; one left out would leave the whole group at an
  // outdated size.
  MemberKey key{text,       font.get(),    fontSize, minFontSize, box.width,
                box.height, pixelsPerUnit, wrap,     bestFit,     lineSpacing};
  if (!memberSize_ || !(key == memberKey_)) {
    memberSize_ = FitAlone(pixelsPerUnit).pixelSize;
    memberKey_ = std::move(key);
  }
  return *memberSize_;
}

Text::Fitted Text::FitAlone(float pixelsPerUnit) const {
  const Node* node = GetNode();
  const Rect box = node ? node->Rect().LocalRect() : Rect{};
  const float boxWidth = box.width * pixelsPerUnit, boxHeight = box.height * pixelsPerUnit;
  // At least one pixel, however small the scale.
  const int largest = std::max(static_cast<int>(std::lround(fontSize * pixelsPerUnit)), 1);
  if (!node) return Measure(largest, 0, 0, true);
  if (!bestFit) {
    Fitted drawn = Measure(largest, boxWidth, boxHeight, true);
    // A word broken between characters ("100/10" over "0") leaves its box as much as a long line.
    if (drawn.fits) drawn.fits = Measure(largest, boxWidth, boxHeight, false).fits;
    return drawn;
  }
  // Capped at the largest size, so a minFontSize above fontSize cannot turn the range round.
  const int smallest = std::clamp(static_cast<int>(std::lround(minFontSize * pixelsPerUnit)), 1, largest);
  // The full size is tried first, so a text that needs no shrinking costs one measurement.
  Fitted best = Measure(largest, boxWidth, boxHeight, false);
  if (best.fits) return best;
  // The largest size that fits, by halving the range between one that fits and one that does not.
  Fitted low = Measure(smallest, boxWidth, boxHeight, false);
  // Not even the minimum fits with whole words, so at that size words may be broken.
  if (!low.fits) return Measure(smallest, boxWidth, boxHeight, true);
  int fitting = smallest, failing = largest;
  // `fitting` has always passed and `failing` has always failed, and `low` holds the layout for
  // `fitting`. Between 24 and 48 with 40 the best size, it tries 36, 42, 39, 40 and 41, then stops
  // with 40 and 41 adjacent.
  while (failing - fitting > 1) {
    const int middle = (fitting + failing) / 2;
    Fitted trial = Measure(middle, boxWidth, boxHeight, false);
    if (trial.fits) {
      fitting = middle;
      low = std::move(trial);
    } else {
      failing = middle;
    }
  }
  return low;
}

void Text::DrawBegin(DrawContext& context) {
  const Color tint = DrawColor(context);
  if (tint.a <= 0 || text.empty() || !font) return;
  const float pixelsPerUnit = context.scaler.scale * GetNode()->Rect().LossyScale().x;
  const int pixelSize = static_cast<int>(std::lround(fontSize * pixelsPerUnit));
  // A scale of zero or less must stop here, because the bitmap's size is divided by it below.
  if (pixelSize < 1 || pixelsPerUnit <= 0) return;
  const Rect local = GetNode()->Rect().LocalRect();

  // Box sizes enter the key in whole pixels, so tiny changes reuse the rendered lines. Colour and
  // vertical alignment are left out because they are applied after the cache. The group's size is
  // included, so a peer that shrinks makes this text render again.
  CacheKey key{text,
               font.get(),
               pixelSize,
               bestFit ? static_cast<int>(std::lround(minFontSize * pixelsPerUnit)) : 0,
               static_cast<int>(std::lround(local.width * pixelsPerUnit)),
               bestFit ? static_cast<int>(std::lround(local.height * pixelsPerUnit)) : 0,
               wrap,
               bestFit,
               alignment,
               lineSpacing,
               GroupPixelSize(pixelsPerUnit)};
  if (!cached_ || !(key == cacheKey_)) {
    const Fitted fitted = Fit(pixelsPerUnit);
    TTF_Font* face = font->AtSize(fitted.pixelSize);
    const float lineHeight = face ? TTF_FontLineSkip(face) * lineSpacing : 0;
    cached_ = RenderTextLines(*font, fitted.pixelSize, fitted.lines, alignment, lineHeight);
    cacheKey_ = std::move(key);
  }
  // Without a rendered sprite there is nothing to place; the empty cache makes the next draw try
  // again.
  if (!cached_) return;

  // Back to canvas units, as ScreenQuad scales up again: 300 pixels at 1.5 pixels per unit are 200
  // units wide.
  const float w = cached_->Width() / pixelsPerUnit;
  const float h = cached_->Height() / pixelsPerUnit;
  // Starts at the bottom left, which is why Left and Bottom below change nothing.
  Rect place{local.x, local.y, w, h};
  switch (alignment) {
    case TextAlign::Left:
      break;
    case TextAlign::Center:
      place.x = local.x + (local.width - w) / 2;
      break;
    case TextAlign::Right:
      place.x = local.x + local.width - w;
      break;
  }
  switch (verticalAlignment) {
    case VerticalAlign::Top:
      place.y = local.y + local.height - h;
      break;
    case VerticalAlign::Middle:
      place.y = local.y + (local.height - h) / 2;
      break;
    case VerticalAlign::Bottom:
      break;
  }
  // Whole pixels keep unrotated glyphs crisp.
  Quad quad = context.ScreenQuad(*GetNode(), place);
  // A level top edge means the quad is not tilted. All four corners move by the same amount, so a
  // corner at 10.3 shifts everything by -0.3 and the size stays as rendered.
  if (std::fabs(quad[1].y - quad[0].y) < 0.01f) {
    const Point snap{std::round(quad[0].x) - quad[0].x, std::round(quad[0].y) - quad[0].y};
    for (Point& p : quad) p = p + snap;
  }
  context.renderer.DrawSprite(cached_, quad, tint);
}

}  // namespace Engine
