/*
 * Builds a screen's log label, using its type name when it has no node.
 */
#include "flow/ui_state.h"

#include "engine/scene/node.h"

namespace Lumivar {

std::string ToString(const UIState& state) {
  const std::string name = state.GetNode() ? state.GetNode()->Name() : state.TypeName();
  return name + " (" + ToString(state.State()) + ")";
}

}  // namespace Lumivar
