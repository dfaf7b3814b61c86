// FlaskSegment: one run of liquid of a single colour inside a flask.
//
// Contract:
// - Segments have reference semantics: a pour into an empty flask moves the very object from
//   one flask to the other, so they are always handled through FlaskSegmentPtr.
// - size is never negative; the constructor refuses a negative one.
#pragma once

#include <memory>

namespace Lumivar {

class FlaskSegment {
 public:
  int colorId = 0;
  int size = 0;

  FlaskSegment();
  FlaskSegment(int colorId, int size);

  std::shared_ptr<FlaskSegment> Clone() const;
};

using FlaskSegmentPtr = std::shared_ptr<FlaskSegment>;

}  // namespace Lumivar
