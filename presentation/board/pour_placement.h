// PourPlacement: where a pouring flask hangs over its receiver. The pour puts the giver's
// turning point a little above the receiver's mouth and tilts the glass about it; a tilted
// glass reaches out sideways by most of its length, so over a full row it would lie across the
// flask beside the receiver. This works out how far to raise the giver above its place so that,
// at every angle it takes there, it stays above the flasks of the receiver's row (and of the
// rows below), and how far it would still leave the screen.
// A glass that tips further reaches less far down, so the giver sinks towards its place as it
// tilts from the first tilt to the pouring tilt.
//
// All values are canvas units, y up; angles are degrees, counter-clockwise.
#pragma once

#include <array>
#include <vector>

#include "engine/scene/vec2.h"

namespace Lumivar {

// The tilted body's corners: `size` turned by `degrees` about `pivot` (a fraction of the body,
// (0, 0) bottom-left), which sits at `position`.
std::array<Engine::Vec2, 4> TiltedBody(Engine::Vec2 size, Engine::Vec2 pivot, Engine::Vec2 position, float degrees);

// The angles a pour goes through at the receiver: from the first tilt to the pouring tilt, in
// steps of at most `step` degrees, both ends included.
std::vector<float> PourTilts(float firstTilt, float pourTilt, float step = 5);

struct PourPlace {
  // How far above its place the giver hangs at each of the tilts asked about (it sinks as it
  // tips over), and the most of them.
  std::vector<float> lifts;
  float lift = 0;
  // What the lift could not give (the screen's top came first): how far it still reaches into
  // a flask around.
  float stillOver = 0;
  // How far it reaches past the screen's sides or top.
  float offScreen = 0;
  // How far the pour point moved across the receiver's mouth (where the screen's top left too
  // little room above).
  float shift = 0;
};

struct PourRoom {
  Engine::Vec2 bodySize;
  // The flasks to keep clear of, at rest (giver and receiver left out).
  std::vector<Engine::Rect> flasks;
  // Top of the receiver's glass: flasks wholly above it (a row higher) are not in the way of
  // a giver raised above the receiver.
  float receiverTop = 0;
  Engine::Rect screen;
  // Air kept between the giver and the flasks below it.
  float clearance = 0;
};

// `maxShift`: how far the pour point may move sideways across the receiver's mouth.
PourPlace PlacePour(const PourRoom& room, Engine::Vec2 pivot, Engine::Vec2 position, const std::vector<float>& tilts,
                    float maxShift = 0);

// The lift at `tilt`, between the tilts a place was worked out for (`tilts`, `lifts` of the same
// length; outside them the nearest end's).
float LiftAt(const std::vector<float>& tilts, const std::vector<float>& lifts, float tilt);

// Of two places, the one a player would rather see: on screen first, then clear of the flasks,
// then the least raised; a tie goes to the first.
bool IsBetterPlace(const PourPlace& candidate, const PourPlace& than);

}  // namespace Lumivar
