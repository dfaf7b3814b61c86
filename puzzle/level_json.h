// The JSON forms of the puzzle: the level description (one line of a levels asset) and the
// stored form of an interrupted level (Level::SaveData).
//
// Contract:
// - ToJson writes compact JSON with members in the stored order: UndoCount, IsExtraFlasksAdded,
//   Flasks, UndoHistory; a flask as segments [colorId, size] then maxSegmentsCount; a history
//   flask as id, segments, maxSegmentsCount.
// - The readers match member names in any letter case (an exact match wins), ignore extra
//   members, read a missing maxSegmentsCount (and a missing colorId, size, id, UndoCount,
//   IsExtraFlasksAdded, UndoHistory) as its default, and refuse a flask without segments and
//   a saved level without Flasks.
// - Counts and ids must be JSON integers within 32 bits; sizes are never negative, and the
//   runs of one flask add up to at most 2^31 - 1 units. Anything
//   else — bad JSON, wrong types, out-of-range numbers — throws LevelFormatError naming where
//   the input went wrong. Nothing is partially returned.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "puzzle/flask_data.h"
#include "puzzle/level.h"

namespace Lumivar {

class LevelFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::string ToJson(const Level::SaveData& saveData);
Level::SaveData SaveDataFromJson(std::string_view text);
std::vector<FlaskData> LevelDescriptionFromJson(std::string_view text);

// A quick check of a level description in the compact form the level tool writes
// ([{"segments":[{"colorId":N,"size":N},...],"maxSegmentsCount":N},...], small non-negative
// whole numbers, JSON white space only around it). True only when LevelDescriptionFromJson
// would accept the text; false says nothing, the text must then be read in full. Reading a
// whole levels asset at start this way costs a small part of parsing every line.
bool IsCompactLevelDescription(std::string_view text);

}  // namespace Lumivar
