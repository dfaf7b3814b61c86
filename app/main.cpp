// lumivar: the game's executable. Reads the command line, opens the services the game stands
// on, builds the scene into a frame loop and hands it to the runner of the mode asked for.
#include <atomic>
#include <cstdio>

#include "app/options.h"
#include "app/runs.h"
#include "app/scene_outline.h"
#include "app/services.h"
#include "backend/core/async.h"
#include "backend/core/quor_core.h"
#include "engine/app/frame_loop.h"
#include "engine/scene/scene.h"

int main(int argc, char** argv) {
  // Declared first, so it runs last: the backend's workers end before the process's statics do.
  struct StopBackendWorkers {
    ~StopBackendWorkers() { Tavrin::Core::Async::StopPools(); }
  } stopBackendWorkers;
  const Lumivar::CommandLine commandLine = Lumivar::ParseCommandLine(argc, argv);
  if (!commandLine.options) return commandLine.exitCode;
  const Lumivar::Options& options = *commandLine.options;
  // From here on a termination signal ends the run as a closed window does (progress saved),
  // whatever it is doing: starting up, reading a script, running one.
  const std::atomic<bool>& quit = Lumivar::QuitOnTerminationSignals();
  try {
    // Before the scene, so everything its components use outlives them.
    Lumivar::Services services(options, argv[0]);
    Engine::Scene scene;
    services.MakeStandIns(scene);
    services.OpenAudioAfterFirstFrame(scene);
    const Lumivar::GameScene game = Lumivar::BuildGameScene(scene, services.ForScene());
    Engine::FrameLoop loop(scene, *services.platform, services.monotonicClock, services.preferences.get(),
                           services.LoopOptions());
    loop.DrainEachFrame(Tavrin::Core::QuorCore::Shared().Dispatcher().Queue());
    const Common::Subscription input = Lumivar::ConnectInput(loop, scene, *services.platform);
    const Lumivar::Run run{services, scene, game, loop, quit};
    switch (options.RunMode()) {
      case Lumivar::Options::Mode::Script:
        return Lumivar::RunScript(run);
      case Lumivar::Options::Mode::Autoplay:
        return Lumivar::RunAutoplay(run);
      case Lumivar::Options::Mode::Frames:
        break;
    }
    return Lumivar::RunFrames(run);
  } catch (const Lumivar::StartFailure& failure) {
    std::fprintf(stderr, "lumivar: %s\n", failure.what());
    return failure.exitCode;
  }
}
