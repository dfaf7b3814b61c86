// LevelUtils: a generator of random levels that look solvable, for tools and experiments (the
// game's level flow reads authored levels instead).
//
// LoadWithGeneration(F, S, K, random) returns F flasks of capacity S: F-2 filled with S units
// each from K colours (used in the order 1, 2, …, K-1, 0, 1, …, each filled flask adding S
// units of one colour, then shuffled), and two empty flasks last. Runs never exceed S/2+1
// units and, wherever the pool allows it, no two adjacent runs in a flask share a colour.
// F < 2, S < 1 or K < 1 throw std::invalid_argument. Deterministic for a given random source;
// it always terminates, whatever the source returns.
#pragma once

#include <vector>

#include "puzzle/flask_data.h"
#include "puzzle/random_source.h"

namespace Lumivar::LevelUtils {

std::vector<FlaskData> LoadWithGeneration(int flasksCount, int maxSegmentsCount, int availableColorsCount,
                                          IRandomSource& random);

}  // namespace Lumivar::LevelUtils
