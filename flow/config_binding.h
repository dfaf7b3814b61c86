// IConfigBinding: what start-up needs of the game-side configuration binding, the component
// that brings up the backend, fetches the remote configuration and writes it into Config and
// KittyConfig. Start-up subscribes to OnConfigUpdate before it starts Initialize and lets the
// rest of the start-up go on while Initialize runs.
//
// Contract for implementations:
// - OnConfigUpdate is raised on the main thread after every application of values (fetched,
//   or read from the cached file after a failed fetch).
// - Initialize() is a routine of the caller's component; it ends when the backend
//   initialisation has finished. An exception escaping it ends only the caller's data step.
#pragma once

#include "common/event.h"
#include "engine/scene/routine.h"

namespace Lumivar {

class IConfigBinding {
 public:
  virtual ~IConfigBinding() = default;
  virtual Common::Event<>& OnConfigUpdate() = 0;
  virtual Engine::Routine Initialize() = 0;
};

}  // namespace Lumivar
