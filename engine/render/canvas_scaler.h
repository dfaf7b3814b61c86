// CanvasScaler: maps the 1080 x 1920 portrait canvas (y up) onto a window of any size (y down),
// scaled to fit and centred, so a window of another aspect shows bars on two sides.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/render/geometry.h"
#include "engine/scene/rect_transform.h"
#include "engine/scene/vec2.h"

namespace Engine {

struct CanvasScaler {
  float scale = 1;
  float offsetX = 0, offsetY = 0;

  static CanvasScaler Fit(int windowWidth, int windowHeight) {
    CanvasScaler s;
    s.scale = std::min(windowWidth / RectTransform::CANVAS_WIDTH, windowHeight / RectTransform::CANVAS_HEIGHT);
    if (s.scale <= 0) s.scale = 1;
    s.offsetX = (windowWidth - RectTransform::CANVAS_WIDTH * s.scale) / 2;
    s.offsetY = (windowHeight - RectTransform::CANVAS_HEIGHT * s.scale) / 2;
    return s;
  }

  Point ToScreen(Vec2 canvas) const {
    return {offsetX + canvas.x * scale, offsetY + (RectTransform::CANVAS_HEIGHT - canvas.y) * scale};
  }
  Vec2 ToCanvas(Point screen) const {
    return {(screen.x - offsetX) / scale, RectTransform::CANVAS_HEIGHT - (screen.y - offsetY) / scale};
  }
  // The canvas in whole output pixels, rounded as unrotated pictures are (a full-screen
  // background fills it exactly); the bars lie outside it.
  PixelRect PixelBounds() const {
    const auto x0 = static_cast<int>(std::lround(offsetX));
    const auto y0 = static_cast<int>(std::lround(offsetY));
    const auto x1 = static_cast<int>(std::lround(offsetX + RectTransform::CANVAS_WIDTH * scale));
    const auto y1 = static_cast<int>(std::lround(offsetY + RectTransform::CANVAS_HEIGHT * scale));
    return {x0, y0, x1 - x0, y1 - y0};
  }
  // World corners (bottom-left, top-left, top-right, bottom-right) as a screen quad.
  Quad ToScreen(const std::array<Vec2, 4>& corners) const {
    return {ToScreen(corners[1]), ToScreen(corners[2]), ToScreen(corners[3]), ToScreen(corners[0])};
  }
};

}  // namespace Engine
