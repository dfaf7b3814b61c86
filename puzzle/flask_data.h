// FlaskData / RestorableFlaskData: the serialisable descriptions of a flask, as found in level
// files, saved games and the saved undo history. Segments are listed top first (index 0 pours
// next). RestorableFlaskData also carries the id of the flask it was taken from.
#pragma once

#include <vector>

#include "puzzle/flask_segment.h"

namespace Lumivar {

struct FlaskData {
  std::vector<FlaskSegmentPtr> segments;
  int maxSegmentsCount = 0;
};

struct RestorableFlaskData {
  int id = 0;
  std::vector<FlaskSegmentPtr> segments;
  int maxSegmentsCount = 0;
};

// Copies of the segments, so the result shares nothing with the source.
std::vector<FlaskSegmentPtr> CloneSegments(const std::vector<FlaskSegmentPtr>& segments);
std::vector<FlaskData> CloneFlaskData(const std::vector<FlaskData>& flasks);

}  // namespace Lumivar
