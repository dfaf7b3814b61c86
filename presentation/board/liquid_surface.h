// LiquidSurface: where the surface of the liquid in a tilted flask lies, so the liquid keeps its
// volume while the glass turns. The liquid column is counter-rotated to stay level; this says
// how tall it must then be, measured from the corner the column turns about.
//
// The glass is taken as the rectangle of its inner wall. The result is the height (in the
// rectangle's units) above `corner` of the horizontal line under which the rectangle tilted by
// `degrees` (counter-clockwise) holds `area`; 0 for no liquid, and the highest point of the
// glass for a full one.
#pragma once

#include "engine/scene/vec2.h"

namespace Lumivar {

// corner: the pivot corner of the column as a fraction of the rectangle ((0, 0) bottom-left).
float LiquidSurfaceHeight(Engine::Vec2 size, float degrees, float area, Engine::Vec2 corner);

// The factor that stretches an upright column of `height` so it holds the same volume when
// the glass is tilted (1 when upright; at least 0).
float LiquidColumnScale(Engine::Vec2 size, float degrees, float height, Engine::Vec2 corner);

// What shows of one band of the liquid (a run) in the tilted glass, for a mark drawn on it.
// The band lies between heights `from` and `to` of the upright column, which the tilt
// stretches by `stretch` (LiquidColumnScale) about `corner`. `centre` is the middle of the
// band's visible area in the upright column's coordinates (origin at its bottom-left, height
// before the stretch); `width` and `height` are the room around it, level and upright as the
// player sees it (the stretch applied). The glass's rounded end (`bottomRadius`) takes its
// share of what shows. All zero when nothing of the band shows.
struct LiquidBandView {
  Engine::Vec2 centre;
  float width = 0;
  float height = 0;
};
LiquidBandView LiquidBand(Engine::Vec2 size, float degrees, Engine::Vec2 corner, float stretch, float from, float to,
                          float bottomRadius = 0);

}  // namespace Lumivar
