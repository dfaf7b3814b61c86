// LevelMemento: the undo snapshot of one move — deep copies of the flasks the move touched,
// taken before it, carrying the ids of the flasks they copy.
#pragma once

#include <stdexcept>
#include <vector>

#include "puzzle/flask.h"

namespace Lumivar {

struct LevelMemento {
  std::vector<FlaskPtr> flasks;

  const std::vector<FlaskPtr>& Flasks() const { return flasks; }
};

// A snapshot that does not fit the level it is restored into (a damaged saved history).
class LevelRestoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace Lumivar
