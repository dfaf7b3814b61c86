// The runs the game can be asked for, one runner each, on the built scene and its frame loop:
// a script, the autoplay, and frames (a window until it closes, or --frames N). Each ends the
// run as a closed window does (pause, quit hooks, saved) and returns the process's exit code.
#pragma once

#include <atomic>

#include "app/scene_outline.h"
#include "app/services.h"
#include "engine/app/frame_loop.h"
#include "engine/scene/scene.h"

namespace Lumivar {

struct Run {
  Services& services;
  Engine::Scene& scene;
  const GameScene& game;
  Engine::FrameLoop& loop;
  // Set by a termination signal: the run ends at the frame it is in, progress saved.
  const std::atomic<bool>& quit;
};

// From this call on, SIGINT and SIGTERM set the flag returned.
const std::atomic<bool>& QuitOnTerminationSignals();

// Plays the script (EXIT_SCRIPT_FAILED at a line it names; EXIT_CONTENT for a script that
// cannot be read).
int RunScript(const Run& run);
// Plays --autoplay levels (EXIT_AUTOPLAY_FAILED when one cannot be won) and prints a report.
int RunAutoplay(const Run& run);
// Runs until the window closes or --frames have run; headless, prints what it found.
int RunFrames(const Run& run);

}  // namespace Lumivar
