/*
 * Builds a run of liquid, refusing a negative size, and copies one into a new object that shares
 * nothing with it.
 */
#include "puzzle/flask_segment.h"

#include <stdexcept>

namespace Lumivar {

FlaskSegment::FlaskSegment() = default;

FlaskSegment::FlaskSegment(int colorId, int size) : colorId(colorId), size(size) {
  if (size < 0) throw std::logic_error("Segment size can be less then 0");
}

std::shared_ptr<FlaskSegment> FlaskSegment::Clone() const { return std::make_shared<FlaskSegment>(colorId, size); }

}  // namespace Lumivar
